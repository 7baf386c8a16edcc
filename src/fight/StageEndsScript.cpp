/*
 * Clamps both fighters' positions to the stage once a frame, in lateUpdate, through the rigid body
 * where there is one. Nothing happens until start() has found the director and both fighters are
 * set.
 */
#include "fight/StageEndsScript.h"

#include <algorithm>

#include "fight/ControllerScript.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"

void StageEndsScript::start() { director_ = gameObject().getComponent<ControllerScript>(); }

void StageEndsScript::lateUpdate() {
    if (!director_ || !director_->player1 || !director_->player2) return;
    hold(*director_->player1);
    hold(*director_->player2);
}

void StageEndsScript::hold(rb::GameObject& fighter) {
    const rb::Vec3 p = fighter.transform().position();
    const rb::Vec3 held{std::clamp(p.x, -kEndX, kEndX), p.y, std::clamp(p.z, -kSideZ, kSideZ)};
    if (held == p) return;
    ++holds_;
    auto* body = fighter.getComponent<rb::Rigidbody>();
    if (!body) {
        fighter.transform().setPosition(held);
        return;
    }
    body->movePosition(held);
    // The speed that carried it out goes; the rest (falling, a push back in) stays.
    rb::Vec3 v = body->velocity();
    // Opposite signs mean outward speed: at x 9 held to 8.5, -0.5 times a speed of 2 is negative,
    // so x stops.
    if ((held.x - p.x) * v.x < 0) v.x = 0;
    if ((held.z - p.z) * v.z < 0) v.z = 0;
    body->setVelocity(v);
}
