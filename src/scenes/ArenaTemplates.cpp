// Object templates of the arena: the mansion backdrop, the magic-spell projectile and the hit
// explosion. Copies of the last two remove themselves; the director never removes them.
#include "fight/TimedRemovalScript.h"
#include "platform/assets/ModelLoader.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "scenes/SceneParts.h"

namespace {

constexpr float kSpellLifetime = 4.0f;      // seconds: well past either edge of the arena
constexpr float kExplosionLifetime = 0.8f;  // seconds: the burst has played out
constexpr float kSpellRadius = 0.16f;

void buildSpell(rb::GameObject& root) {
    rb::loadModelInto(root, "MagicSpell");
    auto* body = root.getComponent<rb::Rigidbody>();
    if (!body) body = &root.addComponent<rb::Rigidbody>();
    body->useGravity = false;
    auto* trigger = root.getComponent<rb::Collider>();
    if (!trigger) {
        trigger = &root.addComponent<rb::Collider>();
        trigger->shape = rb::Collider::Shape::Sphere;
        trigger->radius = kSpellRadius;
    }
    trigger->isTrigger = true;
    root.addComponent<TimedRemovalScript>().lifetime = kSpellLifetime;
}

void buildExplosion(rb::GameObject& root) {
    rb::loadModelInto(root, "dhamaka");
    root.addComponent<TimedRemovalScript>().lifetime = kExplosionLifetime;
}

}  // namespace

void registerArenaTemplates() {
    rb::Registry::addTemplate("WhiteHouseBig", [](rb::GameObject& root) { rb::loadModelInto(root, "WhiteHouseBig"); });
    rb::Registry::addTemplate("MagicSpell", buildSpell);
    rb::Registry::addTemplate("dhamaka", buildExplosion);
}
