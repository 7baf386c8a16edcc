// Object templates of the four candidates: the model from assets/models (bones, meshes, hit-zone
// and striking colliders, rigid body), its animator with the candidate's states, and the fighter.
#include "fight/PlayerScript.h"
#include "platform/animation/Animator.h"
#include "platform/assets/ModelLoader.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/physics/Collider.h"
#include "screens/SceneParts.h"

namespace {

// Half the room a fighter takes with its guard up: two fighters' solid bodies keep their roots at
// least twice this apart, so fists and chests never sink into each other.
constexpr float kGuardRadius = 0.31f;  // metres

void widenBodyToTheGuard(rb::GameObject& root) {
    for (rb::Collider* c : root.getComponents<rb::Collider>())
        if (!c->isTrigger && c->shape == rb::Collider::Shape::Capsule && c->radius < kGuardRadius) c->radius = kGuardRadius;
}

void buildCandidate(rb::GameObject& root, const char* name, const GameSession& session) {
    rb::loadModelInto(root, name);
    widenBodyToTheGuard(root);
    root.addComponent<rb::Animator>().loadController(name);
    PlayerScript& fighter = root.addComponent<PlayerScript>(session);
    // The template's stored values: nothing moving, jumping or won, no score, plain strength.
    fighter.setFlags(ActionFlag::movingbackward | ActionFlag::jumping | ActionFlag::winning, false);
    fighter.score = 0;
    fighter.scoreFactor = 1.0f;
    fighter.dhamaka = rb::Prefab{"dhamaka"};
}

}  // namespace

void registerCandidateTemplates() {
    for (const char* name : {"Emmerich", "Marisol", "Osgood", "Dunmere"})
        addGameTemplate(name, [name](rb::GameObject& root, GameSession& session) { buildCandidate(root, name, session); });
}
