// Stand-in for the animator until the animation system lands in src/platform/animation: it
// remembers the state last played and poses nothing. Built only while src/platform/animation
// has no sources of its own (see src/CMakeLists.txt).
#include "platform/animation/Animator.h"

#include "platform/core/Log.h"

namespace rb {

struct Animator::Impl {
    StateInfo current;
};

Animator::Animator() : impl_(std::make_unique<Impl>()) {}
Animator::~Animator() = default;
void Animator::addState(std::string, std::shared_ptr<const AnimationClip>, float) {}
bool Animator::hasState(std::string_view) const { return true; }
bool Animator::loadController(std::string_view) { return false; }
void Animator::play(std::string_view state) { impl_->current.name = std::string(state); }
void Animator::crossFade(std::string_view state, float) { impl_->current.name = std::string(state); }
Animator::StateInfo Animator::currentState() const { return impl_->current; }
bool Animator::isInTransition() const { return false; }
void Animator::advance(float) {}

}  // namespace rb
