/*
 * Collects pushes for the next physics step and passes velocity and position changes straight to
 * the Bullet body once one exists. Without a body, velocity reads return the component's own
 * copies, which hold the last value set. Joining and leaving the simulation is skipped when the
 * engine has no physics system.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsImpl.h"
#include "platform/physics/PhysicsSystem.h"

namespace rb {
namespace {
btRigidBody* liveBody(Rigidbody::Impl* impl) { return impl ? impl->body.get() : nullptr; }
}  // namespace

void Rigidbody::addForce(const Vec3& force, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: pendingForce += force; break;
        // Kept as a force, so dividing by mass later cancels out: 3 m/s^2 on mass 2 adds 6.
        case ForceMode::Acceleration: pendingForce += force * mass; break;
        // An impulse of 10 on mass 4 adds 2.5 to the velocity; a mass of zero or less adds
        // nothing.
        case ForceMode::Impulse: pendingVelocityChange += mass > 0 ? force / mass : Vec3(0); break;
        case ForceMode::VelocityChange: pendingVelocityChange += force; break;
    }
}

Vec3 Rigidbody::velocity() const {
    if (btRigidBody* b = liveBody(impl_)) return toVec(b->getLinearVelocity());
    return velocity_;
}

void Rigidbody::setVelocity(const Vec3& v) {
    velocity_ = v;
    if (btRigidBody* b = liveBody(impl_)) {
        b->setLinearVelocity(toBt(v));
        b->activate(true);
    }
}

Vec3 Rigidbody::angularVelocity() const {
    if (btRigidBody* b = liveBody(impl_)) return toVec(b->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
    angularVelocity_ = w;
    if (btRigidBody* b = liveBody(impl_)) {
        b->setAngularVelocity(toBt(w));
        b->activate(true);
    }
}

void Rigidbody::movePosition(const Vec3& p) {
    transform().setPosition(p);
    btRigidBody* b = liveBody(impl_);
    if (!b) return;
    btTransform t = b->getWorldTransform();
    t.setOrigin(toBt(p));
    b->setWorldTransform(t);
    // Bullet interpolates from this second transform, so it must jump along with the first.
    b->setInterpolationWorldTransform(t);
    b->activate(true);
    impl_->syncedPosition = transform().position();
}

void Rigidbody::awake() {
    if (PhysicsSystem* ps = engine().system<PhysicsSystem>()) ps->add(*this);
}

void Rigidbody::onDestroy() {
    if (PhysicsSystem* ps = engine().system<PhysicsSystem>()) ps->remove(*this);
}

}  // namespace rb
