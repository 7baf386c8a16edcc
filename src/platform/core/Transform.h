#pragma once
// Position, rotation and scale of one object, local to its parent, with world-space views.
// A Transform lives inside its GameObject and dies with it; the parent link is the object's.
#include <cstdint>

#include "platform/core/Math.h"

namespace rb {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const;

    // Local values, relative to the parent.
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p) {
        localPosition_ = p;
        moved();
    }
    void setLocalRotation(const Quat& q) {
        localRotation_ = q;
        moved();
    }
    void setLocalScale(const Vec3& s) {
        localScale_ = s;
        moved();
    }
    Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }

    // World values.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    void setEulerAngles(const Vec3& e) { setRotation(quatFromEuler(e)); }
    Mat4 localToWorld() const;
    Mat4 worldToLocal() const;

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    // A point in the object's own space, in world space.
    Vec3 transformPoint(const Vec3& local) const;

    // Turns about the object's own axes by Euler angles in degrees.
    void rotate(const Vec3& eulerDegrees);
    // Turns the object so that its forward points at `target`, world up kept up.
    void lookAt(const Vec3& target, const Vec3& worldUp = Vec3(0, 1, 0));
    void translate(const Vec3& worldDelta) { setPosition(position() + worldDelta); }

    // Changes the parent; keeps the world position, rotation and (where possible) scale.
    void setParent(Transform* newParent, bool keepWorld = true);

private:
    // Any transform of the scene changed: every world matrix kept is out of date.
    void moved() const;

    GameObject& owner_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    // The world matrix as last computed, and the scene's transform epoch it was computed in: a
    // step reads the same bones' matrices many times (physics, hits, the renderer) between moves.
    mutable Mat4 world_{1.0f};
    mutable std::uint64_t worldEpoch_ = kNoEpoch;
    static constexpr std::uint64_t kNoEpoch = ~std::uint64_t{0};
};

}  // namespace rb
