#pragma once
// Plays named animation states on the skeleton under its object (the tree of bone objects).
// play() starts a state at once; crossFade() blends from the current pose over a time, and until
// the blend ends the current state is the one being left. A disabled animator freezes its pose
// and its time. Root motion of a state moves the object along its own facing, through its rigid
// body where it has one.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace rb {

struct AnimationClip;

class Animator : public Component {
public:
    struct StateInfo {
        std::string name;
        float length = 0;  // seconds, at speed 1
        float speed = 1;
        float normalizedTime = 0;
    };

    // The states this animator knows: name -> clip and speed.
    void addState(std::string name, std::shared_ptr<const AnimationClip> clip, float speed = 1.0f);
    // Loads the states of a controller file (assets/animators/NAME.json) with their clips.
    bool loadController(std::string_view controllerName);

    // Starts a state at once. An unknown state logs one line and changes nothing.
    void play(std::string_view state);
    void crossFade(std::string_view state, float seconds);

    // The current state of the first layer (the one being left during a cross-fade).
    StateInfo currentState() const;
    bool isInTransition() const;
    bool applyRootMotion = true;

    // Advances time and poses the bones (called by the animation system).
    void advance(float dt);
    // The state started when the animator first runs with nothing playing ("" for none).
    void setDefaultState(std::string name);

    void awake() override;
    void onDestroy() override;

    struct Impl;
    Animator();
    ~Animator() override;

private:
    void moveRoot(const Vec3& localDelta);
    std::unique_ptr<Impl> impl_;
};

}  // namespace rb
