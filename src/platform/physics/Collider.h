#pragma once
// A collision shape on an object, solid or a trigger. Shapes are placed in the object's space
// (`center`), sized by the object's absolute world scale (a mirrored object keeps its sizes).
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace rb {

class Rigidbody;
struct MeshData;

class Collider : public Component {
public:
    enum class Shape { Box, Sphere, Capsule, Mesh };

    Shape shape = Shape::Box;
    bool isTrigger = false;
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};      // box: full extents
    float radius = 0.5f;     // sphere, capsule
    float height = 2.0f;     // capsule: full height including both caps
    int axis = 1;            // capsule: 0 = x, 1 = y, 2 = z
    float friction = 0.6f;   // sliding friction; two touching sides combine by their average
    std::shared_ptr<const MeshData> mesh;  // static triangle mesh

    // The body that carries this collider: on its own object or the nearest parent with one.
    Rigidbody* attachedRigidbody() const;

    void awake() override;
    void onDestroy() override;

    struct Impl;
    Impl* impl() const { return impl_; }
    void setImpl(Impl* i) { impl_ = i; }

private:
    Impl* impl_ = nullptr;
};

// One contact between solid colliders, as reported to both sides.
struct Collision {
    Collider* collider = nullptr;      // the other side's collider
    GameObject* gameObject = nullptr;  // the other side's object
    Vec3 point{0, 0, 0};
};

}  // namespace rb
