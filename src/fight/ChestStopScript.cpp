#include "fight/ChestStopScript.h"

#include "fight/ControllerScript.h"
#include "fight/Torso.h"
#include "platform/core/GameObject.h"

namespace {

constexpr float kSkinMetres = 0.005f;  // chests stop this far apart, so the next step starts clear
const char* const kBodyBone = "Body";  // the bone under the root that carries a lunge

float centreX(const TorsoCapsule& t) { return (t.a.x + t.b.x) / 2; }

}  // namespace

void ChestStopScript::start() {
    director_ = gameObject().getComponent<ControllerScript>();
    if (!director_ || !director_->player1 || !director_->player2) return;
    one_.body = ControllerScript::FindDeepChild(*director_->player1, kBodyBone);
    two_.body = ControllerScript::FindDeepChild(*director_->player2, kBodyBone);
}

// Last frame's hold stays only if the animation has set the body again; otherwise it is undone.
void ChestStopScript::unhold(Held& held) const {
    if (!held.body || !held.setTo) return;
    if (held.body->transform().localPosition() == *held.setTo) held.body->transform().setLocalPosition(*held.posed);
    held.posed.reset();
    held.setTo.reset();
}

void ChestStopScript::holdBack(Held& held, float metres, float towardsOther) const {
    if (!held.body || metres <= 0) return;
    rb::Transform& t = held.body->transform();
    held.posed = t.localPosition();
    rb::Vec3 p = t.position();
    p.x -= towardsOther * metres;
    t.setPosition(p);
    held.setTo = t.localPosition();
}

void ChestStopScript::lateUpdate() {
    if (!one_.body || !two_.body) return;
    unhold(one_);
    unhold(two_);
    const auto chest1 = torsoOf(*director_->player1);
    const auto chest2 = torsoOf(*director_->player2);
    if (!chest1 || !chest2) return;
    const float overlap = -torsoGap(*chest1, *chest2) + kSkinMetres;
    if (overlap <= kSkinMetres) return;
    const float x1 = director_->player1->transform().position().x;
    const float x2 = director_->player2->transform().position().x;
    const float towards1 = x1 <= x2 ? 1.0f : -1.0f;  // fighter 1's way to fighter 2
    // How far each chest leans ahead of its own root towards the other: the leaning one gives way.
    const float lean1 = std::max(0.0f, (centreX(*chest1) - x1) * towards1);
    const float lean2 = std::max(0.0f, (centreX(*chest2) - x2) * -towards1);
    const float leans = lean1 + lean2;
    const float share1 = leans > 0 ? overlap * lean1 / leans : overlap / 2;
    holdBack(one_, share1, towards1);
    holdBack(two_, overlap - share1, -towards1);
}
