#pragma once
#include <cstdint>
// What the physics system keeps for each collider and rigid body (Bullet objects). Private to the
// engine's physics files.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace rb {

// Tags in btCollisionObject::getUserIndex() telling what its user pointer is.
inline constexpr int kColliderObject = 1;
inline constexpr int kBodyObject = 2;

class PhysicsSettings;

struct Collider::Impl {
    // The shape's inputs; a change of any of them rebuilds the shape.
    struct ShapeKey {
        Shape shape = Shape::Box;
        Vec3 size{0};
        float radius = 0, height = 0;
        int axis = 1;
        Vec3 axisScale{0};
        Mat4 meshMatrix{0};  // meshes are baked in world space
        const MeshData* mesh = nullptr;
        bool operator==(const ShapeKey&) const = default;
    };

    Collider* owner = nullptr;
    const PhysicsSettings* settings = nullptr;  // its world's
    std::uint64_t order = 0;    // when it joined the world: contacts are reported in this order
    Rigidbody* body = nullptr;  // the carrier, once resolved
    bool resolved = false;
    bool active = false;
    int layer = 0;
    ShapeKey key;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> triangles;   // mesh colliders
    std::unique_ptr<btCollisionObject> object;   // triggers, static solids and meshes
    bool inWorld = false;

    bool inCompound() const { return body && !owner->isTrigger && owner->shape != Shape::Mesh; }
};

struct Rigidbody::Impl {
    Rigidbody* owner = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;  // a body with no solid collider touches nothing
    std::unique_ptr<btRigidBody> body;
    std::vector<Collider::Impl*> solids;  // compound children, in order
    bool inWorld = false;
    bool dirty = true;
    bool kinematic = false;
    float mass = 0;
    Vec3 syncedPosition{0};
    Quat syncedRotation{1, 0, 0, 0};
    bool synced = false;

    bool hasSolids() const { return !solids.empty(); }
    // A body slides with the mean friction of its solid colliders.
    float friction() const {
        if (solids.empty()) return 0.6f;
        float sum = 0;
        for (const Collider::Impl* c : solids) sum += c->owner->friction;
        return sum / static_cast<float>(solids.size());
    }
};

inline btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 toVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat toQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

}  // namespace rb
