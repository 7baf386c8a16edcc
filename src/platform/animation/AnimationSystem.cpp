/*
 * Keeps the animators that registered in awake() until onDestroy() takes them out, and hands each
 * enabled one the frame's dt.
 */
#include "platform/animation/AnimationSystem.h"

#include <algorithm>

#include "platform/animation/Animator.h"

namespace rb {

AnimationSystem* AnimationSystem::current() { return hasEngine() ? engine().system<AnimationSystem>() : nullptr; }

void AnimationSystem::add(Animator& a) {
    // An animator listed twice would advance twice a frame.
    if (std::find(animators_.begin(), animators_.end(), &a) == animators_.end()) animators_.push_back(&a);
}

void AnimationSystem::remove(Animator& a) { std::erase(animators_, &a); }

void AnimationSystem::animate(Scene&, float dt) {
    for (Animator* a : animators_)
        if (a->isActiveAndEnabled()) a->advance(dt);
}

}  // namespace rb
