#pragma once
// A rigid body on an object. Its colliders are the Collider components on the object and on its
// children that carry no body of their own (bones of a fighter); they follow the object every step.
// Forces in the default mode act for one fixed step (velocity change = force / mass * 0.02 s); a
// force added in a frame without a step waits for the next step. Adding a force or setting a
// velocity wakes a sleeping body.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace rb {

class Rigidbody : public Component {
public:
    enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

    float mass = 1.0f;
    bool useGravity = true;
    bool isKinematic = false;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;

    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& w);
    // Moves the body (and its object) to a world position at once.
    void movePosition(const Vec3& p);

    void awake() override;
    void onDestroy() override;

    // Used by the physics system.
    struct Impl;
    Impl* impl() const { return impl_; }
    void setImpl(Impl* i) { impl_ = i; }
    Vec3 pendingForce{0, 0, 0};          // summed forces waiting for the next step (default mode)
    Vec3 pendingVelocityChange{0, 0, 0};  // from the other modes

private:
    Impl* impl_ = nullptr;
    Vec3 velocity_{0, 0, 0};  // used while no physics system is running
    Vec3 angularVelocity_{0, 0, 0};
};

}  // namespace rb
