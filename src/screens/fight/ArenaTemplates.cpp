// Object templates of the arena: the mansion backdrop, the magic-spell projectile and the hit
// explosion. Copies of the last two remove themselves; the director never removes them. Also the
// arena's marks for the renderer's cheaper shadows: its scenery and its ground.
#include "fight/TimedRemovalScript.h"
#include "platform/assets/ModelLoader.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Mesh.h"
#include "platform/render/QualityDetail.h"
#include "screens/SceneParts.h"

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

void markArenaDetails(rb::GameObject& arena) {
    arena.addComponent<rb::QualityDetail>().scenery = true;
    // The ground has nothing under it to shade: drawing it into the shadow map is wasted. Where
    // there is no shadow map, the fighters' shadows are thrown onto it.
    for (const char* ground : {"Lawn", "Path"})
        if (rb::GameObject* o = arena.findChild(ground)) {
            if (auto* mr = o->getComponent<rb::MeshRenderer>()) mr->castShadows = false;
            auto& mark = o->addComponent<rb::QualityDetail>();
            mark.scenery = true;
            mark.ground = true;
        }
}

void registerArenaTemplates() {
    rb::Registry::addTemplate("WhiteHouseBig", [](rb::GameObject& root) {
        rb::loadModelInto(root, "WhiteHouseBig");
        root.addComponent<rb::QualityDetail>().scenery = true;
    });
    rb::Registry::addTemplate("MagicSpell", buildSpell);
    rb::Registry::addTemplate("dhamaka", buildExplosion);
}
