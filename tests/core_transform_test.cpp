// Transforms: world and local values, Euler reporting in [0, 360), rotation about own axes,
// look-at, parenting that keeps the world pose, and mirroring by negative scale.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "platform/core/GameObject.h"

namespace {

// Checks transform maths against poses simple enough to work out by hand. Each test makes objects
// in an empty scene, sets angles, positions, parents or scales, and compares the reported vectors
// with the expected ones. Together the cases fix the conventions that other code can lean on: a
// yaw of 90 faces +x, a pitch of -90 faces up, and rotate works in the object's own frame.
constexpr float kEps = 1e-4f;

// The tolerance is absolute and knows nothing of angles: 359.9999 against 0 fails, so an angle a
// hair below zero must not be reported as nearly 360.
void expectNear(const rb::Vec3& a, const rb::Vec3& b, float eps = kEps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct TransformTest : ::testing::Test {
    rb::Engine engine;
    rb::Scene* scene = nullptr;
    void SetUp() override {
        rbtest::loadScene(engine, "transforms", [](rb::Scene&) {});
        scene = engine.scene();
    }
};

}  // namespace

TEST_F(TransformTest, EulerAnglesAreReportedInZeroTo360) {
    struct Case {
        rb::Vec3 set;
        rb::Vec3 reported;
    };
    // Angles wrap by whole turns: -90 + 360 = 270, 450 - 360 = 90, -30 + 360 = 330. The case with
    // three different angles also fails if setting and reading disagree on the order of the axes.
    const Case cases[] = {
        {{0, 90, 0}, {0, 90, 0}},     {{0, -90, 0}, {0, 270, 0}}, {{0, 450, 0}, {0, 90, 0}},
        {{30, 0, 0}, {30, 0, 0}},     {{-30, 0, 0}, {330, 0, 0}}, {{10, 20, 30}, {10, 20, 30}},
        {{0, 359.5f, 0}, {0, 359.5f, 0}},
    };
    // One object serves all cases, so each set must replace the former rotation, not add to it.
    auto& o = scene->createObject("o");
    for (const Case& c : cases) {
        o.transform().setEulerAngles(c.set);
        expectNear(o.transform().eulerAngles(), c.reported, 2e-3f);
    }
}

TEST_F(TransformTest, YawOf90TurnsForwardToPlusX) {
    auto& o = scene->createObject("o");
    o.transform().rotate({0, 90, 0});
    expectNear(o.transform().forward(), {1, 0, 0});
    o.transform().rotate({0, 180, 0});
    expectNear(o.transform().forward(), {-1, 0, 0});
    EXPECT_NEAR(o.transform().eulerAngles().y, 270.0f, 1e-3f);
}

TEST_F(TransformTest, RotateTurnsAboutTheObjectsOwnAxes) {
    auto& o = scene->createObject("o");
    o.transform().setEulerAngles({0, 90, 0});  // facing +x
    o.transform().rotate({-90, 0, 0});         // pitch up about its own x (which is world -z)
    // A pitch about the world's x would leave forward at +x, since it lies on that axis; only the
    // object's own axis lifts it to +y.
    expectNear(o.transform().forward(), {0, 1, 0});
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTarget) {
    auto& a = scene->createObject("a");
    a.transform().setPosition({-1.37f, 0, -8});
    a.transform().lookAt({0, 0, -8});
    expectNear(a.transform().forward(), {1, 0, 0});
    EXPECT_NEAR(a.transform().eulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(TransformTest, SetParentKeepsTheWorldPose) {
    auto& turntable = scene->createObject("cube");
    turntable.transform().setPosition({0, 0, -8});
    turntable.transform().setEulerAngles({0, 30, 0});
    turntable.transform().setLocalScale({2, 2, 2});
    auto& model = scene->createObject("model");
    model.transform().setPosition({-1.37f, 0, -8});
    model.transform().setEulerAngles({0, 90, 0});
    // To keep its world pose under a parent with yaw 30 and scale 2, the model needs a local yaw
    // of 60 and a local scale of 0.5.
    model.transform().setParent(&turntable.transform());
    expectNear(model.transform().position(), {-1.37f, 0, -8});
    expectNear(model.transform().forward(), {1, 0, 0});
    expectNear(model.transform().lossyScale(), {1, 1, 1});
    turntable.transform().rotate({0, 180, 0});  // the child turns with its parent
    // The model sits 1.37 to the left of the turntable's centre, so a half turn takes it 1.37 to
    // the right.
    expectNear(model.transform().position(), {1.37f, 0, -8});
}

TEST_F(TransformTest, NegativeScaleMirrorsChildren) {
    auto& fighter = scene->createObject("fighter");
    fighter.transform().setPosition({2, 0, 0});
    fighter.transform().setEulerAngles({0, 270, 0});
    auto& hand = scene->createObject("RightHand", &fighter);
    hand.transform().setLocalPosition({0.3f, 1, 0.2f});
    // At yaw 270 the fighter's own x points along world z and its forward along -x, so the hand is
    // at (1.8, 1, 0.3). Flipping the scale's x moves it to (1.8, 1, -0.3).
    const rb::Vec3 before = hand.transform().position();
    rb::Vec3 s = fighter.transform().localScale();
    s.x = -s.x;
    fighter.transform().setLocalScale(s);
    const rb::Vec3 after = hand.transform().position();
    // The hand's offset across the facing flips; its reach along the facing stays.
    expectNear(after, {before.x, before.y, 2 * fighter.transform().position().z - before.z});
}
