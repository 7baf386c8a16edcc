// Orbit camera: the angle clamp, the target made when missing, the distance goal's clamps and
// proportional zoom, the idle circling and its switch, the unsigned start angles.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "screens/selection/SmoothCameraOrbit.h"

namespace {

// One camera at z -10 with the orbit script on it and no target given, so the script has to make
// its own.
class OrbitTest : public ::testing::Test {
protected:
    // `setup` runs while the scene is being built, so a test can change a setting such as
    // autoRotate before the first frame.
    void load(rb::Vec3 euler = {0, 0, 0}, std::function<void(SmoothCameraOrbit&)> setup = {}) {
        rbtest::loadScene(engine, "orbitTest", [this, euler, setup](rb::Scene& s) {
            rb::GameObject& cam = s.createObject("StageCamera");
            cam.transform().setPosition({0, 1, -10});
            cam.transform().setEulerAngles(euler);
            orbit = &cam.addComponent<SmoothCameraOrbit>();
            if (setup) setup(*orbit);
        });
    }
    // Counts by name over the whole scene, which shows a second target even when the script no
    // longer points at the first.
    int targets() const {
        int n = 0;
        engine.scene()->forEachObject([&](const rb::GameObject& o) { n += o.name() == "Cam Target"; });
        return n;
    }
    rb::Engine engine;
    SmoothCameraOrbit* orbit = nullptr;
};

}  // namespace

TEST(OrbitClampAngle, OneTurnBackThenClamped) {
    struct Case {
        float angle, min, max, out;
    };
    // One full turn at most is taken off before clamping: 370 becomes 10, but 725 becomes 365, not
    // 5. The limits of 1000 let that remainder through unclamped.
    const std::vector<Case> cases = {{370, -80, 80, 10},     {-370, -80, 80, -10},  {725, -1000, 1000, 365},
                                     {-725, -1000, 1000, -365}, {100, -80, 80, 80}, {-100, -80, 80, -80},
                                     {45, -80, 80, 45}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(SmoothCameraOrbit::ClampAngle(c.angle, c.min, c.max), c.out) << c.angle;
}

TEST_F(OrbitTest, MakesOneTargetInFrontAndKeepsItWhenEnabledAgain) {
    load();
    ASSERT_EQ(targets(), 1);
    // Five units ahead of the camera along its view: -10 + 5 = -5.
    EXPECT_EQ(orbit->target->transform().position(), rb::Vec3(0, 1, -5));
    EXPECT_EQ(orbit->position, rb::Vec3(0, 1, -10));
    // Switching the object off and on enables the script a second time, which must reuse the
    // target it already has.
    orbit->gameObject().setActive(false);
    rbtest::runFrames(engine, 3);
    orbit->gameObject().setActive(true);
    rbtest::runFrames(engine, 3);
    EXPECT_EQ(targets(), 1);
    EXPECT_NEAR(glm::distance(orbit->transform().position(), rb::Vec3(0, 1, -5)), 5.0f, 1e-4f);
}

TEST_F(OrbitTest, DraggingKeepsThePitchWithinItsLimits) {
    load();
    engine.input().setMouseButton(0, true);
    for (int i = 0; i < 20; ++i) {
        // The pointer jumps 400 pixels back and forth on each frame, enough to push the pitch at
        // both limits.
        engine.input().setMousePosition({0, i % 2 ? 0.0f : 400.0f});  // big swings up and down
        engine.frame(rbtest::kFrame);
        EXPECT_GE(orbit->yDeg, -80.0f);
        EXPECT_LE(orbit->yDeg, 80.0f);
    }
    // Dragging counts as activity, so the idle wait never gets going.
    EXPECT_EQ(orbit->idleTimer, 0.0f);
}

TEST_F(OrbitTest, ScrollingScalesTheDistanceGoalWithinItsLimits) {
    load();
    engine.input().addScroll(0.1f);
    engine.frame(rbtest::kFrame);
    // The step is proportional to the distance: a scroll of 0.1 takes 8 % off 5, giving 4.6.
    EXPECT_NEAR(orbit->desiredDistance, 4.6f, 1e-5f);  // 8 % closer
    // The camera covers a tenth of the 0.4 gap in one frame, so it stands at 4.96 while the goal
    // is already at 4.6.
    EXPECT_NEAR(orbit->currentDistance, 5.0f - 0.1f * 0.4f, 1e-5f);
    engine.input().addScroll(10);
    engine.frame(rbtest::kFrame);
    // Such a large scroll would carry the goal past the target, so it stops at the lower limit;
    // the opposite scroll below ends at the upper one, 20.
    EXPECT_FLOAT_EQ(orbit->desiredDistance, 0.6f);
    engine.input().addScroll(-100);
    engine.frame(rbtest::kFrame);
    EXPECT_FLOAT_EQ(orbit->desiredDistance, 20.0f);
}

TEST_F(OrbitTest, CirclesByItselfAfterAWhileAndSpeedsUpGently) {
    load();
    const float startYaw = orbit->xDeg;
    // The wait ends between frame 49, still unmoved, and frame 51, already turning.
    rbtest::runFrames(engine, 49);
    EXPECT_EQ(orbit->xDeg, startYaw);  // still waiting
    rbtest::runFrames(engine, 2);
    EXPECT_GT(orbit->xDeg, startYaw);
    rbtest::runFrames(engine, 800);
    EXPECT_FLOAT_EQ(orbit->idleSmooth, 1.0f);
    const float before = orbit->xDeg;
    engine.frame(rbtest::kFrame);
    // At full speed the yaw goal moves 0.2 degrees a frame. That is checked once idleSmooth has
    // reached 1, as the speed is still building up before then.
    EXPECT_NEAR(orbit->xDeg - before, 0.2f, 1e-4f);
    // The camera itself follows the goal, staying at its distance from the target.
    EXPECT_NEAR(glm::distance(orbit->transform().position(), orbit->target->transform().position()), 5.0f, 1e-3f);
}

TEST_F(OrbitTest, WithoutAutoRotateItSettlesButNeverCircles) {
    load({0, 0, 0}, [](SmoothCameraOrbit& o) { o.autoRotate = 0; });
    // With the circling off, the camera must still ease towards a changed goal: the pitch arrives
    // at 30 while the yaw stays exactly 0.
    orbit->yDeg = 30;  // a goal away from where the camera looks
    rbtest::runFrames(engine, 300);
    EXPECT_EQ(orbit->xDeg, 0.0f);
    EXPECT_NEAR(orbit->transform().eulerAngles().x, 30.0f, 1e-2f);
}

// The start yaw is measured as an angle without a sign, so a camera turned to -90 begins with a
// goal of 90.
TEST_F(OrbitTest, StartAnglesAreUnsigned) {
    load({0, -90, 0});
    EXPECT_NEAR(orbit->xDeg, 90.0f, 1e-3f);
    EXPECT_NEAR(orbit->yDeg, 0.0f, 1e-3f);
}
