// One frame of physics plus animation for the arena: two rigged figures of 20 bones, each with a
// capsule body on its root and 6 trigger spheres on bones, both cross-fading between clips that
// move every bone, standing on a floor and close enough for their triggers to touch.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

namespace {

constexpr int kBones = 20;
constexpr int kTriggerEvery = 3;  // bones 1, 4, 7, ... carry triggers: 6 of 20 after the root bone
constexpr float kFadeEvery = 0.3f;  // s between cross-fades

std::shared_ptr<const rb::AnimationClip> swingClip(float length, float degrees) {
    auto c = std::make_shared<rb::AnimationClip>();
    c->length = length;
    c->loop = true;
    for (int b = 0; b < kBones; ++b) {
        rb::BoneTrack t;
        t.bone = "Bone" + std::to_string(b);
        t.times = {0, length / 2, length};
        const rb::Quat bent = glm::angleAxis(glm::radians(degrees), rb::Vec3(1, 0, 0));
        t.rotations = {rb::Quat(1, 0, 0, 0), bent, rb::Quat(1, 0, 0, 0)};
        c->tracks.push_back(t);
    }
    return c;
}

// Switches its animator between two states now and then, as a fighter does.
class Fader : public rb::Component {
public:
    void update() override {
        since_ += rb::engine().time().deltaTime;
        if (since_ < kFadeEvery) return;
        since_ = 0;
        flip_ = !flip_;
        gameObject().getComponent<rb::Animator>()->crossFade(flip_ ? "b" : "a", 0.1f);
    }

private:
    float since_ = 0;
    bool flip_ = false;
};

void buildFigure(rb::Scene& s, const std::string& name, float x) {
    auto& root = s.createObject(name);
    root.transform().setPosition({x, 0.01f, 0});
    auto& cap = root.addComponent<rb::Collider>();
    cap.shape = rb::Collider::Shape::Capsule;
    cap.radius = 0.25f;
    cap.height = 1.7f;
    cap.center = {0, 0.85f, 0};
    auto& body = root.addComponent<rb::Rigidbody>();
    body.mass = 1.2f;
    body.freezeRotationX = body.freezeRotationY = body.freezeRotationZ = true;
    auto& anim = root.addComponent<rb::Animator>();
    anim.addState("a", swingClip(0.6f, 40));
    anim.addState("b", swingClip(0.4f, -30));
    anim.play("a");
    root.addComponent<Fader>();
    rb::GameObject* parent = &root;
    for (int b = 0; b < kBones; ++b) {  // a chain, bent by the clips
        auto& bone = s.createObject("Bone" + std::to_string(b), parent);
        bone.transform().setLocalPosition({0, b == 0 ? 0.9f : 0.08f, 0});
        if (b % kTriggerEvery == 1) {
            auto& t = bone.addComponent<rb::Collider>();
            t.shape = rb::Collider::Shape::Sphere;
            t.radius = 0.12f;
            t.isTrigger = true;
        }
        parent = &bone;
    }
}

void ArenaFrame(benchmark::State& state) {
    const float frameSeconds = static_cast<float>(state.range(0)) / 1e6f;
    rb::Engine e;
    e.addSystem(std::make_unique<rb::PhysicsSystem>());
    e.addSystem(std::make_unique<rb::AnimationSystem>());
    rb::Registry::addScene("benchArena", [](rb::Scene& s) {
        auto& floor = s.createObject("Floor");
        auto& box = floor.addComponent<rb::Collider>();
        box.size = {40, 1, 10};
        box.center = {0, -0.5f, 0};
        buildFigure(s, "Fighter1", -0.2f);
        buildFigure(s, "Fighter2", 0.2f);
    });
    e.loadSceneNow("benchArena");
    for (int i = 0; i < 120; ++i) e.frame(frameSeconds);  // settle
    for (auto _ : state) e.frame(frameSeconds);
}

}  // namespace

// Argument: frame time in microseconds. 16667: 60 frames a second (5 physics steps in 6 frames);
// 20000: one physics step in every frame.
BENCHMARK(ArenaFrame)->Arg(16667)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
