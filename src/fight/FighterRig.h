#pragma once
// The engine calls a fighter makes on its own body: its animator's states and its rigid body.
// The fighter owns its rig for its whole life; tests hand it a recording rig instead of the
// engine's so the fighter's rules can be stepped by hand.
#include <string_view>

#include "platform/core/Math.h"

class FighterRig {
public:
    virtual ~FighterRig() = default;

    // Animation: start a state at once, or blend to it over `seconds`.
    virtual void play(std::string_view state) = 0;
    virtual void crossFade(std::string_view state, float seconds) = 0;
    // Length (seconds at speed 1) and playback speed of the state the first layer is in now.
    virtual float currentLength() const = 0;
    virtual float currentSpeed() const = 0;
    // A disabled animator freezes the pose.
    virtual void setAnimating(bool on) = 0;

    // Rigid body: a force in the default mode, acting for one physics step.
    virtual void addForce(const rb::Vec3& force) = 0;
    virtual void setVelocity(const rb::Vec3& v) = 0;
    virtual void setAngularVelocity(const rb::Vec3& w) = 0;
};
