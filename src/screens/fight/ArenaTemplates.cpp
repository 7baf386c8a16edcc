// Object templates of the arena: the mansion backdrop, the magic-spell projectile and the hit
// explosion. Copies of the last two remove themselves; the director never removes them. Also what
// the renderer may leave out of the arena while frames run late.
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

// The crowd model lists its rows front to back, then the side stands: everything from the first
// triangle behind this depth (metres, between the first row and the second) is the back.
constexpr float kCrowdFrontRowDepth = 6.0f;

std::size_t firstTriangleBehindFrontRow(const rb::MeshData& crowd) {
    const std::size_t triangles = crowd.indices.size() / 3;
    for (std::size_t t = 0; t < triangles; ++t) {
        float z = 0;
        for (int k = 0; k < 3; ++k) z += crowd.positions[crowd.indices[t * 3 + k]].z / 3;
        if (z > kCrowdFrontRowDepth) return t;
    }
    return triangles;
}

// The crowd's back rows and side stands become a piece of their own under the front row, marked
// as a lesser detail; drawn right after it, the whole crowd looks as it did in one piece.
void splitCrowd(rb::GameObject& crowd) {
    auto* front = crowd.getComponent<rb::MeshRenderer>();
    if (!front || !front->mesh) return;
    const rb::MeshHalves halves = rb::splitMesh(*front->mesh, firstTriangleBehindFrontRow(*front->mesh));
    if (halves.tail->indices.empty()) return;
    auto& backObject = crowd.scene().createObject("CrowdBack", &crowd);
    auto& back = backObject.addComponent<rb::MeshRenderer>();
    back.mesh = halves.tail;
    back.color = front->color;
    back.emissive = front->emissive;
    back.castShadows = front->castShadows;
    front->mesh = halves.head;
    backObject.addComponent<rb::QualityDetail>().lesser = true;
}

}  // namespace

void markArenaDetails(rb::GameObject& arena) {
    arena.addComponent<rb::QualityDetail>().scenery = true;
    // The ground has nothing under it to shade: drawing it into the shadow map is wasted.
    for (const char* ground : {"Lawn", "Path"})
        if (rb::GameObject* o = arena.findChild(ground))
            if (auto* mr = o->getComponent<rb::MeshRenderer>()) mr->castShadows = false;
    if (rb::GameObject* crowd = arena.findChild("Crowd")) splitCrowd(*crowd);
}

void registerArenaTemplates() {
    rb::Registry::addTemplate("WhiteHouseBig", [](rb::GameObject& root) {
        rb::loadModelInto(root, "WhiteHouseBig");
        root.addComponent<rb::QualityDetail>().scenery = true;
    });
    rb::Registry::addTemplate("MagicSpell", buildSpell);
    rb::Registry::addTemplate("dhamaka", buildExplosion);
}
