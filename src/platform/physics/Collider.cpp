/*
 * Finds the body that carries a collider, and enters the collider in the engine's physics system
 * for as long as it lives.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

namespace rb {

Rigidbody* Collider::attachedRigidbody() const {
    for (GameObject* o = &gameObject(); o; o = o->parent())
        if (auto* body = o->getComponent<Rigidbody>()) return body;
    return nullptr;
}

void Collider::awake() {
    if (PhysicsSystem* ps = engine().system<PhysicsSystem>()) ps->add(*this);
}

void Collider::onDestroy() {
    PhysicsSystem* ps = engine().system<PhysicsSystem>();
    if (!ps) return;
    ps->remove(*this);
    // Ignored pairs are keyed by address, so a later collider at the same address would inherit
    // them.
    ps->settings().forget(this);
}

}  // namespace rb
