#pragma once
// Advances every enabled animator of the scene once a frame (after the frame ticks and tasks) and
// poses its bones. A disabled animator, or one on an inactive object, keeps its pose and time.
#include <vector>

#include "platform/core/Engine.h"

namespace rb {

class Animator;

class AnimationSystem : public EngineSystem {
public:
    static AnimationSystem* current();

    void add(Animator& a);
    void remove(Animator& a);
    void animate(Scene&, float dt) override;

private:
    std::vector<Animator*> animators_;  // wake-up order
};

}  // namespace rb
