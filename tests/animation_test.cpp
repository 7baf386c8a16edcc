// Animation: the state reported during a cross-fade, length and speed, a disabled animator
// freezing, unknown states, poses and blends on bones found by name, root motion along the
// fighter's facing, clips and controllers from files.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "FixtureAssets.h"
#include "TestEngine.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

using rb::Animator;
using rb::Quat;
using rb::Vec3;

namespace {

// A clip that turns "Arm" from rest to 90 degrees about z over its length.
std::shared_ptr<const rb::AnimationClip> turnClip(float length, Vec3 rootMotion = Vec3(0)) {
    // The track has two keys, at 0 and at `length`, so the arm's angle is 90 degrees times the
    // fraction of the clip played. Tests read the clip time back from the pose this way.
    auto c = std::make_shared<rb::AnimationClip>();
    c->length = length;
    rb::BoneTrack t;
    t.bone = "Arm";
    t.times = {0, length};
    // The quaternion's first argument is w, so the first key is the identity, the rest pose.
    t.rotations = {Quat(1, 0, 0, 0), glm::angleAxis(glm::radians(90.0f), Vec3(0, 0, 1))};
    c->tracks.push_back(t);
    // Root keys are added only for a non-zero motion; otherwise the clip carries no root track at
    // all.
    if (rootMotion != Vec3(0)) {
        c->rootTimes = {0, length};
        c->rootPositions = {Vec3(0), rootMotion};
    }
    return c;
}

// The size of the arm's whole local rotation in degrees, without a sign or axis. The fighter must
// have a descendant named "Arm".
float armAngle(rb::GameObject& fighter) {
    return glm::degrees(glm::angle(fighter.findDescendant("Arm")->transform().localRotation()));
}

// One fighter with two states: "slow" plays a 1 s clip at speed 2 and "quick" a 0.5 s clip at the
// default speed, so both take 0.5 s to finish. "Arm" sits below "Hips" so that the bone has to be
// found deeper than the fighter's direct children.
struct AnimationTest : ::testing::Test {
    rb::Engine e;
    AnimationTest() {
        e.addSystem(std::make_unique<rb::PhysicsSystem>());
        e.addSystem(std::make_unique<rb::AnimationSystem>());
        rbtest::loadScene(e, "anim", [](rb::Scene& s) {
            auto& f = s.createObject("Fighter");
            auto& a = f.addComponent<Animator>();
            a.addState("slow", turnClip(1.0f), 2.0f);
            a.addState("quick", turnClip(0.5f));
            auto& hips = s.createObject("Hips", &f);
            s.createObject("Arm", &hips);
        });
    }
    rb::GameObject& fighter() { return *e.scene()->find("Fighter"); }
    Animator& anim() { return *fighter().getComponent<Animator>(); }
};

}  // namespace

TEST_F(AnimationTest, CurrentStateReportsLengthAndSpeed) {
    anim().play("slow");
    const auto info = anim().currentState();
    EXPECT_EQ(info.name, "slow");
    EXPECT_FLOAT_EQ(info.length, 1.0f);
    EXPECT_FLOAT_EQ(info.speed, 2.0f);
    // 0.25 s at speed 2 covers 0.5 s of the 1 s clip: normalized time 0.5, and half of 90 degrees.
    // The reported length stays that of the clip, not divided by the speed.
    e.frame(0.25f);
    EXPECT_NEAR(anim().currentState().normalizedTime, 0.5f, 1e-5f);  // at speed 2
    EXPECT_NEAR(armAngle(fighter()), 45.0f, 0.01f);
}

TEST_F(AnimationTest, CrossFadeReportsTheStateBeingLeftUntilTheBlendEnds) {
    anim().play("slow");
    e.frame(0.1f);
    anim().crossFade("quick", 0.2f);
    EXPECT_EQ(anim().currentState().name, "slow");
    e.frame(0.1f);
    EXPECT_EQ(anim().currentState().name, "slow");
    EXPECT_TRUE(anim().isInTransition());
    // The second 0.1 s frame completes the 0.2 s fade. "quick" has been running since the fade
    // began, so it takes over at 0.2 / 0.5 = 0.4 and not at 0.
    e.frame(0.1f);
    EXPECT_EQ(anim().currentState().name, "quick");
    EXPECT_FALSE(anim().isInTransition());
    EXPECT_NEAR(anim().currentState().normalizedTime, 0.2f / 0.5f, 1e-5f);
}

TEST_F(AnimationTest, CrossFadeBlendsBetweenThePoses) {
    anim().play("slow");
    e.frame(0.5f);  // the arm at its end pose, 90 degrees (held: the clip does not loop)
    // Playing the state that is already current restarts it; without that, "slow" would stay at
    // its 90 degree end pose.
    anim().play("slow");
    anim().crossFade("quick", 1.0f);  // both start at rest and reach 90 at different rates
    // Both poses are equal at this moment, which makes the expected angle independent of the blend
    // weight.
    e.frame(0.25f);
    // slow at 0.5 of its clip (45), quick at 0.5 of its clip (45): the blend is 45 too.
    EXPECT_NEAR(armAngle(fighter()), 45.0f, 0.01f);
}

TEST_F(AnimationTest, DisabledAnimatorFreezesPoseAndTime) {
    anim().play("quick");
    // "quick" is now at 0.1 / 0.5 = 0.2 of its clip, short of its end, so any time that leaked
    // through while disabled would show.
    e.frame(0.1f);
    const float angle = armAngle(fighter());
    const float time = anim().currentState().normalizedTime;
    anim().setEnabled(false);
    rbtest::runFrames(e, 10);
    EXPECT_FLOAT_EQ(armAngle(fighter()), angle);
    EXPECT_FLOAT_EQ(anim().currentState().normalizedTime, time);
    anim().setEnabled(true);
    e.frame(0.1f);
    EXPECT_GT(anim().currentState().normalizedTime, time);
}

TEST_F(AnimationTest, UnknownStateLogsOneLineAndChangesNothing) {
    anim().play("quick");
    e.frame(0.1f);
    // Capturing starts after the valid `play`, and the whole list is compared, so exactly one line
    // per unknown name is allowed, in call order.
    rbtest::LogCapture cap;
    anim().play("fist 99");
    anim().crossFade("fist 98", 0.1f);
    EXPECT_EQ(cap.lines, (std::vector<std::string>{"Animator: no state named fist 99",
                                                   "Animator: no state named fist 98"}));
    EXPECT_EQ(anim().currentState().name, "quick");
    EXPECT_FALSE(anim().isInTransition());
}

// One case of the root motion test: how the fighter is turned and scaled, and where the same step
// should then take it.
struct Facing {
    const char* name;
    float yawDegrees;
    Vec3 scale;
    Vec3 expected;  // world displacement for a step of 0.45 along the model's +z
};

// Takes the scene and systems from `AnimationTest` and adds the parameter.
class RootMotionTest : public AnimationTest, public ::testing::WithParamInterface<Facing> {};

TEST_P(RootMotionTest, StepMovesTheFighterAlongItsOwnFacingThroughItsBody) {
    auto& f = fighter();
    auto& body = f.addComponent<rb::Rigidbody>();
    // Gravity would pull the body down during the 40 frames and break the check on y.
    body.useGravity = false;
    // A yaw of 90 about +y turns the model's +z into world +x, so the 0.45 step ends at x = 0.45.
    // Mirroring x leaves a step along z alone, while mirroring z reverses it.
    f.transform().setRotation(glm::angleAxis(glm::radians(GetParam().yawDegrees), Vec3(0, 1, 0)));
    f.transform().setLocalScale(GetParam().scale);
    anim().addState("forward", turnClip(0.5f, {0, 0, 0.45f}));
    anim().play("forward");
    // 40 frames are about 0.67 s against a 0.5 s clip, so the total must stop at one step of 0.45
    // and not begin a second.
    rbtest::runFrames(e, 40);  // well past the clip's end
    const Vec3 moved = f.transform().position();
    EXPECT_NEAR(moved.x, GetParam().expected.x, 1e-3f);
    EXPECT_NEAR(moved.y, GetParam().expected.y, 1e-3f);
    EXPECT_NEAR(moved.z, GetParam().expected.z, 1e-3f);
}

// The last argument names each case after `Facing::name`, so names must be unique and hold only
// characters GoogleTest accepts in test names.
INSTANTIATE_TEST_SUITE_P(
    Animation, RootMotionTest,
    ::testing::Values(Facing{"plain", 0, {1, 1, 1}, {0, 0, 0.45f}},
                      Facing{"turnedRight", 90, {1, 1, 1}, {0.45f, 0, 0}},
                      Facing{"turnedLeftMirrored", -90, {-1, 1, 1}, {-0.45f, 0, 0}},
                      Facing{"mirroredAlongFacing", 0, {1, 1, -1}, {0, 0, -0.45f}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(AnimationFiles, ControllerLoadsStatesWithTheirClipsAndStartsTheDefault) {
    // Has to exist before `loadController`, which reads from the folder it points at.
    rbtest::FixtureAssets assets;
    rb::Engine e;
    e.addSystem(std::make_unique<rb::AnimationSystem>());
    rbtest::loadScene(e, "files", [](rb::Scene& s) {
        auto& f = s.createObject("Fighter");
        // The controller loads before "Arm" is created, so its bones must be looked up later than
        // this call. Nothing calls `play` either: the state seen below is the controller's
        // default.
        EXPECT_TRUE(f.addComponent<Animator>().loadController("Fixture"));
        s.createObject("Arm", &f);
    });
    auto& f = *e.scene()->find("Fighter");
    e.frame(0.125f);  // speed 2: half of the 0.5 s clip
    const auto info = f.getComponent<Animator>()->currentState();
    EXPECT_EQ(info.name, "wave");
    EXPECT_FLOAT_EQ(info.length, 0.5f);
    EXPECT_FLOAT_EQ(info.speed, 2.0f);
    EXPECT_NEAR(armAngle(f), 45.0f, 0.01f);
    EXPECT_NEAR(f.findDescendant("Arm")->transform().localPosition().y, 1.5f, 1e-4f);
    EXPECT_NEAR(f.transform().position().z, 0.225f, 1e-4f);  // root motion, no body
}

TEST(AnimationFiles, MissingOrMalformedFilesLogAndFail) {
    rbtest::FixtureAssets assets;
    rbtest::LogCapture cap;
    EXPECT_EQ(rb::loadClip("no such clip"), nullptr);
    EXPECT_TRUE(cap.contains("Animation clip not found: no such clip"));
    // The JSON itself is well formed; the fault is two key times with only one rotation, so the
    // exception comes from `parseClip`.
    EXPECT_THROW(rb::parseClip(nlohmann::json::parse(
                     R"({"format":"rallybrawl-clip","length":1,"tracks":{"Arm":{"times":[0,1],"rotations":[[0,0,0,1]]}}})")),
                 std::exception);
}
