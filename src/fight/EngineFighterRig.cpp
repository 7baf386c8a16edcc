/*
 * Passes a fighter's animation and physics calls on to its Animator and Rigidbody. Both are looked
 * up once, at construction, and held as plain pointers, so the rig must not be used after the
 * components are gone, and a component added later is not noticed.
 */
#include "fight/EngineFighterRig.h"

#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"

EngineFighterRig::EngineFighterRig(rb::GameObject& fighter)
    : anim_(fighter.getComponent<rb::Animator>()), body_(fighter.getComponent<rb::Rigidbody>()) {}

void EngineFighterRig::play(std::string_view state) {
    if (anim_) anim_->play(state);
}

void EngineFighterRig::crossFade(std::string_view state, float seconds) {
    if (anim_) anim_->crossFade(state, seconds);
}

float EngineFighterRig::currentLength() const { return anim_ ? anim_->currentState().length : 0.0f; }

// Without an Animator the speed is 1, the normal rate, while the length above is 0.
float EngineFighterRig::currentSpeed() const { return anim_ ? anim_->currentState().speed : 1.0f; }

void EngineFighterRig::setAnimating(bool on) {
    if (anim_) anim_->setEnabled(on);
}

void EngineFighterRig::addForce(const rb::Vec3& force) {
    if (body_) body_->addForce(force);
}

void EngineFighterRig::setVelocity(const rb::Vec3& v) {
    if (body_) body_->setVelocity(v);
}

void EngineFighterRig::setAngularVelocity(const rb::Vec3& w) {
    if (body_) body_->setAngularVelocity(w);
}
