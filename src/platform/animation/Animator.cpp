/*
 * Turns a state's time into a skeleton pose and a root step. addState() or loadController() fills
 * the states, play() and crossFade() only choose what runs, and advance() does the work each
 * frame: it steps the times, samples one or two poses into scratch buffers, blends them, writes
 * them to the bones and then moves the root. The skeleton is gathered on the first advance() that
 * has a state to play, so its rest pose is whatever the transforms hold at that moment.
 */
#include "platform/animation/Animator.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/assets/ModelLoader.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"

namespace rb {
namespace {

struct State {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;
    float speed = 1;
};

struct Playing {
    // Points into Impl::states. An unordered_map keeps its elements in place as it grows, so
    // adding states leaves this valid; adding the same name again changes the running state
    // itself.
    const State* state = nullptr;
    // Not wrapped for loops: it runs on past the clip's length, which is how rootDelta() can count
    // finished cycles.
    float time = 0;  // seconds into the state, at its speed
};

struct LocalPose {
    Vec3 position;
    Quat rotation;
};

// Where in the clip a state's time falls: wrapped for loops, held at the end otherwise.
float clipTime(const AnimationClip& clip, float t) {
    if (clip.length <= 0) return 0;
    // With length 2, t = 5 gives 5 - 2 * 2 = 1. Because floor rounds down, a negative time wraps
    // too: -0.5 gives 1.5.
    if (clip.loop) return t - clip.length * std::floor(t / clip.length);
    return std::clamp(t, 0.0f, clip.length);
}

// Root displacement between two state times (loops add their whole cycles).
Vec3 rootDelta(const AnimationClip& clip, float from, float to) {
    // Time that stands still or runs backwards gives no root step.
    if (!clip.hasRootMotion() || to <= from) return Vec3(0);
    if (!clip.loop || clip.length <= 0) return clip.rootAt(clipTime(clip, to)) - clip.rootAt(clipTime(clip, from));
    // Wrapped times alone would jump back at the seam. For a 2 s loop moving 1 unit a second, 1.5
    // to 2.5 gives 0.5 - 1.5 = -1, and one whole cycle of 2 makes it the true step of 1.
    const Vec3 cycle = clip.rootAt(clip.length) - clip.rootAt(0);
    const float cycles = std::floor(to / clip.length) - std::floor(from / clip.length);
    return clip.rootAt(clipTime(clip, to)) - clip.rootAt(clipTime(clip, from)) + cycle * cycles;
}

}  // namespace

struct Animator::Impl {
    std::unordered_map<std::string, State> states;
    std::string defaultState;
    Playing current;                 // the reported state; the one being left during a fade
    std::optional<Playing> target;   // the state being faded to
    float fadeElapsed = 0, fadeLength = 0;
    std::optional<std::vector<LocalPose>> fadeFrom;  // frozen pose when a fade interrupts a fade

    // The skeleton: every object below the animator's, with its rest pose.
    bool bound = false;
    std::vector<GameObject*> bones;
    // Same order and length as bones; the sampled and frozen poses share that index, so the blend
    // and write loops need no lookup.
    std::vector<LocalPose> rest;
    std::unordered_map<std::string, int> boneIndex;
    // For each clip, the bone index of each of its tracks, or -1 where the skeleton has no such
    // bone.
    std::unordered_map<const AnimationClip*, std::vector<int>> trackBones;
    std::vector<LocalPose> scratch, scratchTo;

    const State* find(std::string_view name) const {
        auto it = states.find(std::string(name));
        return it == states.end() ? nullptr : &it->second;
    }
    void bind(GameObject& root);
    void collect(GameObject& o);
    const std::vector<int>& tracksOf(const AnimationClip& clip);
    void samplePose(const Playing& p, std::vector<LocalPose>& out);
    float weight() const { return fadeLength > 0 ? std::min(1.0f, fadeElapsed / fadeLength) : 1.0f; }
};

// Goes depth first and leaves out the animator's own object, which root motion moves instead of a
// track. The index is taken before the push, so it equals the bone's place in the list.
void Animator::Impl::collect(GameObject& o) {
    for (GameObject* child : o.children()) {
        boneIndex.emplace(child->name(), static_cast<int>(bones.size()));  // first of a name wins
        bones.push_back(child);
        rest.push_back({child->transform().localPosition(), child->transform().localRotation()});
        collect(*child);
    }
}

void Animator::Impl::bind(GameObject& root) {
    bones.clear();
    rest.clear();
    boneIndex.clear();
    // These maps hold indices into the old bone list, so they must go with it.
    trackBones.clear();
    collect(root);
    bound = true;
}

// Looks names up once per clip and keeps the result, so sampling every frame costs no string
// searches.
const std::vector<int>& Animator::Impl::tracksOf(const AnimationClip& clip) {
    auto it = trackBones.find(&clip);
    if (it != trackBones.end()) return it->second;
    std::vector<int> map;
    for (const BoneTrack& t : clip.tracks) {
        auto b = boneIndex.find(t.bone);
        map.push_back(b == boneIndex.end() ? -1 : b->second);
    }
    return trackBones.emplace(&clip, std::move(map)).first->second;
}

void Animator::Impl::samplePose(const Playing& p, std::vector<LocalPose>& out) {
    // Starting from rest returns bones the clip doesn't drive to their rest pose instead of
    // leaving them as the previous state had them. A state without a clip shows the rest pose.
    out = rest;
    if (!p.state || !p.state->clip) return;
    const AnimationClip& clip = *p.state->clip;
    const float t = clipTime(clip, p.time);
    const std::vector<int>& map = tracksOf(clip);
    for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
        if (map[i] < 0) continue;
        const BoneTrack& track = clip.tracks[i];
        if (!track.rotations.empty()) out[map[i]].rotation = track.rotationAt(t);
        if (!track.positions.empty()) out[map[i]].position = track.positionAt(t);
    }
}

Animator::Animator() : impl_(std::make_unique<Impl>()) {}
Animator::~Animator() = default;

void Animator::awake() {
    if (AnimationSystem* sys = AnimationSystem::current()) sys->add(*this);
}

void Animator::onDestroy() {
    if (AnimationSystem* sys = AnimationSystem::current()) sys->remove(*this);
}

void Animator::addState(std::string name, std::shared_ptr<const AnimationClip> clip, float speed) {
    // The name is copied here first, because the next line moves it into the key.
    State s{name, std::move(clip), speed};
    impl_->states.insert_or_assign(std::move(name), std::move(s));
}

void Animator::setDefaultState(std::string name) { impl_->defaultState = std::move(name); }

bool Animator::loadController(std::string_view controllerName) {
    const auto path = assetsDir() / "animators" / (std::string(controllerName) + ".json");
    std::ifstream in(path);
    if (!in) {
        log(LogLevel::Warning, "Animator controller not found: " + std::string(controllerName));
        return false;
    }
    try {
        const auto doc = nlohmann::json::parse(in);
        bool complete = true;
        for (const auto& s : doc.at("states")) {
            const std::string name = s.at("name").get<std::string>();
            auto clip = loadClip(s.value("clip", name));
            // A state whose clip failed to load is still added and can be played, but the result
            // becomes false.
            complete = complete && clip;
            addState(name, std::move(clip), s.value("speed", 1.0f));
        }
        setDefaultState(doc.value("default", ""));
        return complete;
    } catch (const std::exception& e) {
        log(LogLevel::Warning, "Animator controller " + std::string(controllerName) + " is malformed: " + e.what());
        return false;
    }
}

void Animator::play(std::string_view state) {
    const State* s = impl_->find(state);
    if (!s) {
        log("Animator: no state named " + std::string(state));
        return;
    }
    // Playing the state that already runs restarts it from 0 and drops any fade.
    impl_->current = {s, 0};
    impl_->target.reset();
    impl_->fadeFrom.reset();
}

void Animator::crossFade(std::string_view state, float seconds) {
    const State* s = impl_->find(state);
    if (!s) {
        log("Animator: no state named " + std::string(state));
        return;
    }
    if (seconds <= 0 || !impl_->current.state) {
        play(state);
        return;
    }
    Impl& m = *impl_;
    // Until the skeleton is bound there are no bones to read a shown pose from, so the fade then
    // starts from the current state as usual.
    if (m.target && m.bound) {  // interrupting a fade: blend on from the pose shown now
        std::vector<LocalPose> shown;
        shown.reserve(m.bones.size());
        for (GameObject* b : m.bones) shown.push_back({b->transform().localPosition(), b->transform().localRotation()});
        m.fadeFrom = std::move(shown);
    } else {
        m.fadeFrom.reset();
    }
    m.target = Playing{s, 0};
    m.fadeElapsed = 0;
    m.fadeLength = seconds;
}

Animator::StateInfo Animator::currentState() const {
    StateInfo info;
    const State* s = impl_->current.state;
    if (!s) return info;
    info.name = s->name;
    info.length = s->clip ? s->clip->length : 0;
    info.speed = s->speed;
    // Counts loops as well: 5 s into a 2 s clip gives 2.5. Speed is already in the time.
    info.normalizedTime = info.length > 0 ? impl_->current.time / info.length : 0;
    return info;
}

bool Animator::isInTransition() const { return impl_->target.has_value(); }

void Animator::advance(float dt) {
    Impl& m = *impl_;
    // Tried every frame while nothing plays, so a default state may be added after its name is
    // set.
    if (!m.current.state && !m.defaultState.empty() && m.find(m.defaultState)) play(m.defaultState);
    if (!m.current.state) return;
    if (!m.bound) m.bind(gameObject());

    // Time, and the root's displacement in its own space.
    Vec3 root(0);
    // Moves a state's time on and returns the root step over that span. It changes the time, so it
    // must run once per state and frame.
    auto step = [dt](Playing& p) {
        const float before = p.time;
        p.time += dt * p.state->speed;
        return p.state->clip ? rootDelta(*p.state->clip, before, p.time) : Vec3(0);
    };
    const Vec3 fromRoot = step(m.current);
    if (m.target) {
        m.fadeElapsed += dt;
        const float w = m.weight();
        // The root step blends with the same weight as the pose: 0.05 s into a 0.2 s fade, a
        // quarter comes from the new state.
        root = glm::mix(fromRoot, step(*m.target), w);
    } else {
        root = fromRoot;
    }

    // The pose.
    if (m.target) {
        const float w = m.weight();
        // With a frozen pose the state being left no longer shapes the bones, though its time and
        // root step still run above.
        if (m.fadeFrom)
            m.scratch = *m.fadeFrom;
        else
            m.samplePose(m.current, m.scratch);
        m.samplePose(*m.target, m.scratchTo);
        for (std::size_t i = 0; i < m.scratch.size(); ++i) {
            m.scratch[i].position = glm::mix(m.scratch[i].position, m.scratchTo[i].position, w);
            m.scratch[i].rotation = glm::slerp(m.scratch[i].rotation, m.scratchTo[i].rotation, w);
        }
        if (w >= 1) {  // the fade is over: the new state becomes the current one
            // The time comes along, so the new state carries on where the fade brought it.
            m.current = *m.target;
            m.target.reset();
            m.fadeFrom.reset();
        }
    } else {
        m.samplePose(m.current, m.scratch);
    }
    for (std::size_t i = 0; i < m.bones.size(); ++i) {
        m.bones[i]->transform().setLocalPosition(m.scratch[i].position);
        m.bones[i]->transform().setLocalRotation(m.scratch[i].rotation);
    }
    if (applyRootMotion && root != Vec3(0)) moveRoot(root);
}

void Animator::moveRoot(const Vec3& localDelta) {
    // Along the fighter's own facing; a mirrored fighter's scale turns the step with it.
    Transform& t = transform();
    // Scale comes before rotation: a step of 1 along x under an x scale of -1 becomes -1, and is
    // then turned to the object's facing.
    const Vec3 world = t.rotation() * (localDelta * t.lossyScale());
    if (auto* body = gameObject().getComponent<Rigidbody>())
        body->movePosition(t.position() + world);
    else
        t.translate(world);
}

}  // namespace rb
