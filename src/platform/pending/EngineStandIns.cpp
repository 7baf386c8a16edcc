// Stand-ins for the engine pieces whose real implementations are still being written (physics,
// animation, audio, model loading). Each block compiles only while the real source file is absent,
// so once those sources are merged the stand-ins drop out by themselves; this file can then be
// deleted. The stand-ins keep the documented state (flags, positions, pending forces) but simulate
// nothing: no bodies move, no contacts happen, no pose changes, no sound is mixed.
#include <map>
#include <set>
#include <string>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#if !__has_include("platform/physics/Rigidbody.cpp")
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace rb {
void Rigidbody::addForce(const Vec3& force, ForceMode mode) {
    if (mode == ForceMode::Force) pendingForce += force;
    else pendingVelocityChange += force;
}
Vec3 Rigidbody::velocity() const { return velocity_; }
void Rigidbody::setVelocity(const Vec3& v) { velocity_ = v; }
Vec3 Rigidbody::angularVelocity() const { return angularVelocity_; }
void Rigidbody::setAngularVelocity(const Vec3& w) { angularVelocity_ = w; }
void Rigidbody::movePosition(const Vec3& p) { transform().setPosition(p); }
void Rigidbody::awake() {}
void Rigidbody::onDestroy() {}

Rigidbody* Collider::attachedRigidbody() const {
    for (GameObject* o = &gameObject(); o; o = o->parent())
        if (auto* rb = o->getComponent<Rigidbody>()) return rb;
    return nullptr;
}
void Collider::awake() {}
void Collider::onDestroy() {}

namespace {
std::set<std::pair<int, int>>& blockedLayers() {
    static std::set<std::pair<int, int>> s;
    return s;
}
}  // namespace

void Physics::setLayerCollision(int a, int b, bool collide) {
    const auto key = std::minmax(a, b);
    if (collide) blockedLayers().erase(key);
    else blockedLayers().insert(key);
}
bool Physics::layersCollide(int a, int b) { return !blockedLayers().contains(std::minmax(a, b)); }
void Physics::ignoreCollision(Collider&, Collider&, bool) {}
std::optional<RaycastHit> Physics::raycast(const Vec3&, const Vec3&, float, unsigned) { return std::nullopt; }
std::optional<RaycastHit> Physics::raycastFromScreen(const Camera&, Vec2) { return std::nullopt; }
}  // namespace rb
#endif

#if !__has_include("platform/animation/Animator.cpp")
#include "platform/animation/Animator.h"

namespace rb {
struct Animator::Impl {
    std::map<std::string, float, std::less<>> speeds;
    std::string current;
};
Animator::Animator() : impl_(std::make_unique<Impl>()) {}
Animator::~Animator() = default;
void Animator::addState(std::string name, std::shared_ptr<const AnimationClip>, float speed) {
    impl_->speeds[std::move(name)] = speed;
}
bool Animator::hasState(std::string_view name) const { return impl_->speeds.contains(name); }
bool Animator::loadController(std::string_view name) {
    log("Animator stand-in: controller " + std::string(name) + " not loaded");
    return false;
}
void Animator::play(std::string_view state) { impl_->current = std::string(state); }
void Animator::crossFade(std::string_view state, float) { impl_->current = std::string(state); }
Animator::StateInfo Animator::currentState() const { return {impl_->current, 0.0f, 1.0f, 0.0f}; }
bool Animator::isInTransition() const { return false; }
void Animator::advance(float) {}
}  // namespace rb
#endif

#if !__has_include("platform/audio/AudioSource.cpp")
#include "platform/audio/AudioSource.h"

namespace rb {
void AudioSource::play() {
    playing_ = true;
    paused_ = false;
}
void AudioSource::pause() {
    if (playing_) paused_ = true;
    playing_ = false;
}
void AudioSource::unPause() {
    if (paused_) playing_ = true;
    paused_ = false;
}
void AudioSource::stop() {
    playing_ = paused_ = false;
    time_ = 0;
}
void AudioSource::setTime(float seconds) { time_ = seconds; }
float AudioSource::clipLength() const { return 0; }
void AudioSource::awake() {}
void AudioSource::onDestroy() {}
void AudioSource::advance(float dt) {
    if (playing_) time_ += dt;
}
}  // namespace rb
#endif

#if !__has_include("platform/assets/ModelLoader.cpp")
#include "platform/assets/ModelLoader.h"
#include "platform/core/BuildSettings.h"

namespace rb {
std::filesystem::path assetsDir() { return std::filesystem::path(settings::kSourceDir) / "assets"; }
bool loadModelInto(GameObject& root, std::string_view modelName) {
    log("Model loader stand-in: " + std::string(modelName) + " not loaded into " + root.name());
    return false;
}
}  // namespace rb
#endif
