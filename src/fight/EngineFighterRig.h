#pragma once
// The fighter's rig on the engine: the Animator and Rigidbody of the fighter's own object. Either
// may be missing (a template without them); the calls then do nothing.
#include "fight/FighterRig.h"

namespace rb {
class Animator;
class GameObject;
class Rigidbody;
}  // namespace rb

class EngineFighterRig : public FighterRig {
public:
    explicit EngineFighterRig(rb::GameObject& fighter);

    void play(std::string_view state) override;
    void crossFade(std::string_view state, float seconds) override;
    float currentLength() const override;
    float currentSpeed() const override;
    void setAnimating(bool on) override;
    void addForce(const rb::Vec3& force) override;
    void setVelocity(const rb::Vec3& v) override;
    void setAngularVelocity(const rb::Vec3& w) override;

private:
    rb::Animator* anim_;
    rb::Rigidbody* body_;
};
