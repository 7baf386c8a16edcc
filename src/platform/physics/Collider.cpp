/*
 * Ties a collider's life to the running physics system, registering it on waking and removing it
 * on destruction, and finds its carrying body by walking up the parents.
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
    if (PhysicsSystem* ps = PhysicsSystem::current()) ps->add(*this);
}

void Collider::onDestroy() {
    if (PhysicsSystem* ps = PhysicsSystem::current()) ps->remove(*this);
    // Runs even without a physics system, because ignored pairs outlive it.
    PhysicsSettings::forget(this);
}

}  // namespace rb
