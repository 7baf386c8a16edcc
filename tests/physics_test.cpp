// Physics on Bullet: the jump's flight time, forces kept for the next step, trigger and contact
// reports (once per entering pair, never inside one body, never for ignored pairs or layers that
// do not collide), ray casts past triggers.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

using rb::Collider;
using rb::GameObject;
using rb::Rigidbody;
using rb::Vec3;

namespace {

// Notes the names of the objects whose colliders it hears about.
class ContactLog : public rb::Component {
public:
    std::vector<std::string> triggers, collisions;
    void onTriggerEnter(Collider& other) override { triggers.push_back(other.gameObject().name()); }
    void onCollisionEnter(const rb::Collision& c) override { collisions.push_back(c.gameObject->name()); }
};

Collider& addSphere(GameObject& o, float radius, bool trigger) {
    auto& c = o.addComponent<Collider>();
    c.shape = Collider::Shape::Sphere;
    c.radius = radius;
    c.isTrigger = trigger;
    return c;
}

Collider& addBox(GameObject& o, Vec3 size, bool trigger = false) {
    auto& c = o.addComponent<Collider>();
    c.shape = Collider::Shape::Box;
    c.size = size;
    c.isTrigger = trigger;
    return c;
}

Rigidbody& addFloatingBody(GameObject& o) {
    auto& b = o.addComponent<Rigidbody>();
    b.useGravity = false;
    return b;
}

struct PhysicsTest : ::testing::Test {
    rb::Engine e;
    PhysicsTest() { e.addSystem(std::make_unique<rb::PhysicsSystem>()); }
    GameObject& obj(const std::string& name) { return *e.scene()->find(name); }
    template <class T>
    T& comp(const std::string& name) { return *obj(name).getComponent<T>(); }
};

}  // namespace

TEST_F(PhysicsTest, JumpForceOnFighterMassKeepsCapsuleAirborneAbout068Seconds) {
    rbtest::loadScene(e, "jump", [](rb::Scene& s) {
        addBox(s.createObject("Floor"), {20, 1, 20}).center = {0, -0.5f, 0};
        auto& f = s.createObject("Fighter");
        auto& cap = f.addComponent<Collider>();
        cap.shape = Collider::Shape::Capsule;
        cap.radius = 0.25f;
        cap.height = 1.7f;
        cap.center = {0, 0.85f, 0};
        auto& body = f.addComponent<Rigidbody>();
        body.mass = 1.2f;
        body.freezeRotationX = body.freezeRotationY = body.freezeRotationZ = true;
        f.transform().setPosition({0, 0.1f, 0});
    });
    rbtest::runFrames(e, 120);  // settle, and let Bullet put it to sleep if it will
    const float rest = obj("Fighter").transform().position().y;
    comp<Rigidbody>("Fighter").addForce({0, 200, 0});
    float airborne = 0;
    bool left = false;
    for (int i = 0; i < 120; ++i) {
        e.frame(rbtest::kFrame);
        const float y = obj("Fighter").transform().position().y;
        if (y > rest + 0.05f) left = true;
        if (left && y <= rest + 0.01f) break;
        airborne += rbtest::kFrame;
    }
    EXPECT_TRUE(left);
    EXPECT_NEAR(airborne, 0.68f, 0.04f);
}

TEST_F(PhysicsTest, ForceAddedInFrameWithoutStepActsAtNextStep) {
    rbtest::loadScene(e, "force", [](rb::Scene& s) { addFloatingBody(s.createObject("Ball")).mass = 1.2f; });
    rbtest::runFrames(e, 30);  // long enough for a resting body to fall asleep
    auto& body = comp<Rigidbody>("Ball");
    body.addForce({0, 200, 0});
    e.frame(0.01f);  // half a step: no physics this frame
    EXPECT_FLOAT_EQ(body.velocity().y, 0.0f);
    e.frame(0.01f);
    EXPECT_NEAR(body.velocity().y, 200 / 1.2f * 0.02f, 1e-4f);
}

TEST(PhysicsWithoutSystem, RigidbodyKeepsItsVelocity) {
    rb::Engine e;
    rbtest::loadScene(e, "bare", [](rb::Scene& s) { s.createObject("Ball").addComponent<Rigidbody>(); });
    auto& body = *e.scene()->find("Ball")->getComponent<Rigidbody>();
    body.setVelocity({1, 2, 3});
    rbtest::runFrames(e, 3);
    EXPECT_EQ(body.velocity(), Vec3(1, 2, 3));
}

// A fighter-like body: a solid sphere on the root and a trigger on a child bone that overlaps it.
TEST_F(PhysicsTest, TriggerBeginsOncePerEnteringPairAndNeverWithinOneBody) {
    rbtest::loadScene(e, "triggers", [](rb::Scene& s) {
        auto& fighter = s.createObject("Fighter");
        addFloatingBody(fighter);
        addSphere(fighter, 0.5f, false);
        fighter.addComponent<ContactLog>();
        auto& hand = s.createObject("RightHand", &fighter);
        hand.transform().setLocalPosition({0.6f, 0, 0});
        addSphere(hand, 0.2f, true);
        hand.addComponent<ContactLog>();
        auto& fist2 = s.createObject("LeftHand", &fighter);  // overlaps the other hand: same body
        fist2.transform().setLocalPosition({0.6f, 0.3f, 0});
        addSphere(fist2, 0.2f, true);
        fist2.addComponent<ContactLog>();
        auto& target = s.createObject("Neck");
        target.transform().setPosition({5, 0, 0});
        addBox(target, {0.2f, 0.2f, 0.2f});
        target.addComponent<ContactLog>();
    });
    rbtest::runFrames(e, 5);
    EXPECT_TRUE(comp<ContactLog>("RightHand").triggers.empty());
    EXPECT_TRUE(comp<ContactLog>("LeftHand").triggers.empty());

    obj("Neck").transform().setPosition({0.9f, 0, 0});  // inside the right hand only
    rbtest::runFrames(e, 10);
    EXPECT_EQ(comp<ContactLog>("RightHand").triggers, std::vector<std::string>{"Neck"});
    EXPECT_EQ(comp<ContactLog>("Neck").triggers, std::vector<std::string>{"RightHand"});
    // The body's own object hears of its bone's contacts too.
    EXPECT_EQ(comp<ContactLog>("Fighter").triggers, std::vector<std::string>{"Neck"});
    EXPECT_TRUE(comp<ContactLog>("Fighter").collisions.empty());

    obj("Neck").transform().setPosition({5, 0, 0});
    rbtest::runFrames(e, 3);
    obj("Neck").transform().setPosition({0.9f, 0, 0});
    rbtest::runFrames(e, 3);
    EXPECT_EQ(comp<ContactLog>("RightHand").triggers.size(), 2u);  // entered a second time
}

// Switches off the collider it is touched by, as a fighter does with a spell that struck it.
class DisableOnTouch : public rb::Component {
public:
    std::vector<std::string> touchedBy;
    void onTriggerEnter(Collider& other) override {
        touchedBy.push_back(other.gameObject().name());
        other.setEnabled(false);
    }
};

TEST_F(PhysicsTest, ColliderSwitchedOffByAHandlerTouchesNothingMoreInThatStep) {
    rbtest::loadScene(e, "spell", [](rb::Scene& s) {
        auto& fighter = s.createObject("Fighter");
        addFloatingBody(fighter);
        fighter.addComponent<DisableOnTouch>();
        for (const char* bone : {"Spine", "Neck", "Hips"}) {
            auto& b = s.createObject(bone, &fighter);
            b.transform().setLocalPosition({0, bone[0] == 'N' ? 0.3f : 0.0f, 0});
            addSphere(b, 0.25f, true);
        }
        auto& spell = s.createObject("MagicSpell");
        spell.transform().setPosition({5, 0, 0});
        addFloatingBody(spell);
        addSphere(spell, 0.3f, true);
        spell.addComponent<ContactLog>();
    });
    rbtest::runFrames(e, 3);
    obj("MagicSpell").transform().setPosition({0, 0.15f, 0});  // inside all three bones at once
    rbtest::runFrames(e, 5);
    EXPECT_EQ(comp<DisableOnTouch>("Fighter").touchedBy, std::vector<std::string>{"MagicSpell"});
    EXPECT_TRUE(comp<ContactLog>("MagicSpell").triggers.empty());
}

TEST_F(PhysicsTest, TriggerOnAnimatedBoneFollowsEveryStep) {
    rbtest::loadScene(e, "bone", [](rb::Scene& s) {
        auto& fighter = s.createObject("Fighter");
        addFloatingBody(fighter);
        auto& hand = s.createObject("RightHand", &fighter);
        addSphere(hand, 0.1f, true);
        hand.addComponent<ContactLog>();
        auto& neck = s.createObject("Neck");
        neck.transform().setPosition({1, 0, 0});
        addSphere(neck, 0.1f, false);
    });
    rbtest::runFrames(e, 3);
    obj("RightHand").transform().setLocalPosition({0.95f, 0, 0});  // as a pose would move it
    rbtest::runFrames(e, 2);
    EXPECT_EQ(comp<ContactLog>("RightHand").triggers, std::vector<std::string>{"Neck"});
}

struct Filtering {
    const char* name;
    bool ignorePair;
    bool layersApart;
};

class PhysicsFilterTest : public PhysicsTest, public ::testing::WithParamInterface<Filtering> {};

TEST_P(PhysicsFilterTest, FilteredPairNeverReportsWhileOthersDo) {
    rbtest::loadScene(e, "filter", [](rb::Scene& s) {
        for (const char* n : {"Spine1", "Spine2"}) {
            auto& f = s.createObject(std::string("Fighter") + n);
            addFloatingBody(f);
            f.setLayer(9);
            auto& spine = s.createObject(n, &f);
            spine.setLayer(9);
            addSphere(spine, 0.3f, true);
            spine.addComponent<ContactLog>();
        }
        auto& third = s.createObject("Hand");
        addFloatingBody(third);
        addSphere(third, 0.3f, true);
        third.addComponent<ContactLog>();
    });
    if (GetParam().ignorePair)
        rb::Physics::ignoreCollision(comp<Collider>("Spine1"), comp<Collider>("Spine2"));
    if (GetParam().layersApart) rb::Physics::setLayerCollision(9, 9, false);
    rbtest::runFrames(e, 5);  // all three overlap at the origin
    EXPECT_EQ(comp<ContactLog>("Spine1").triggers, std::vector<std::string>{"Hand"});
    EXPECT_EQ(comp<ContactLog>("Spine2").triggers, std::vector<std::string>{"Hand"});
    EXPECT_EQ(comp<ContactLog>("Hand").triggers.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsFilterTest,
                         ::testing::Values(Filtering{"ignored", true, false}, Filtering{"layers", false, true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(PhysicsTest, SolidBodyLandingReportsOneCollisionToEachSide) {
    rbtest::loadScene(e, "landing", [](rb::Scene& s) {
        auto& floor = s.createObject("Floor");
        addBox(floor, {10, 1, 10}).center = {0, -0.5f, 0};
        floor.addComponent<ContactLog>();
        auto& ball = s.createObject("Ball");
        ball.transform().setPosition({0, 1, 0});
        addSphere(ball, 0.25f, false);
        ball.addComponent<Rigidbody>();
        ball.addComponent<ContactLog>();
    });
    rbtest::runFrames(e, 120);
    EXPECT_EQ(comp<ContactLog>("Ball").collisions, std::vector<std::string>{"Floor"});
    EXPECT_EQ(comp<ContactLog>("Floor").collisions, std::vector<std::string>{"Ball"});
    EXPECT_NEAR(obj("Ball").transform().position().y, 0.25f, 0.03f);
}

TEST_F(PhysicsTest, RayHitsNearestSolidColliderPastTriggers) {
    rbtest::loadScene(e, "rays", [](rb::Scene& s) {
        const std::pair<const char*, float> boxes[] = {{"Far", 8}, {"Trigger", 2}, {"Near", 5}};
        for (auto [name, z] : boxes) {
            auto& o = s.createObject(name);
            o.transform().setPosition({0, 0, z});
            addBox(o, {1, 1, 1}, std::string(name) == "Trigger");
        }
        s.createObject("Eye").addComponent<rb::Camera>();
    });
    // No step has run yet: the ray still sees the scene as it stands.
    auto hit = rb::Physics::raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name(), "Near");
    EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);

    auto fromScreen = rb::Physics::raycastFromScreen(comp<rb::Camera>("Eye"), e.screenSize() / 2.0f);
    ASSERT_TRUE(fromScreen);
    EXPECT_EQ(fromScreen->gameObject->name(), "Near");
    EXPECT_FALSE(rb::Physics::raycast({0, 0, 0}, {0, 0, -1}));
}

TEST_F(PhysicsTest, SlidingBodyFeelsTheAverageOfBothFrictions) {
    // A box sliding at 3 m/s on a floor: with the mean friction 0.6 it stops within half a second
    // (deceleration 0.6 g); with the product of the two (0.36) it would still move at over 1 m/s.
    rbtest::loadScene(e, "friction", [](rb::Scene& s) {
        addBox(s.createObject("Floor"), {40, 1, 40}).center = {0, -0.5f, 0};
        auto& box = s.createObject("Box");
        box.transform().setPosition({0, 0.25f, 0});
        addBox(box, {0.5f, 0.5f, 0.5f});
        auto& body = box.addComponent<Rigidbody>();
        body.freezeRotationX = body.freezeRotationY = body.freezeRotationZ = true;
    });
    rbtest::runFrames(e, 10);  // settle on the floor
    comp<Rigidbody>("Box").setVelocity({3, 0, 0});
    rbtest::runFrames(e, 30);
    EXPECT_LT(std::abs(comp<Rigidbody>("Box").velocity().x), 0.5f);
}

namespace {

// Notes where the engine says the pair touched, during its trigger call.
class ContactPointLog : public rb::Component {
public:
    std::vector<Vec3> points;
    void onTriggerEnter(Collider&) override { points.push_back(rb::Physics::reportedContactPoint().value_or(Vec3(99))); }
};

}  // namespace

TEST_F(PhysicsTest, TriggerCallKnowsWhereThePairTouchedAndNothingElseDoes) {
    rbtest::loadScene(e, "point", [](rb::Scene& s) {
        auto& hand = s.createObject("RightHand");
        hand.transform().setPosition({0, 1, 0});
        addFloatingBody(hand);
        addSphere(hand, 0.1f, true);
        hand.addComponent<ContactPointLog>();
        auto& neck = s.createObject("Neck");
        neck.transform().setPosition({3, 1, 0});
        addSphere(neck, 0.2f, true);
    });
    rbtest::runFrames(e, 2);
    obj("Neck").transform().setPosition({0.25f, 1, 0});  // overlapping the hand's right side
    rbtest::runFrames(e, 3);
    const auto& points = comp<ContactPointLog>("RightHand").points;
    ASSERT_EQ(points.size(), 1u);
    EXPECT_NEAR(points[0].x, 0.07f, 0.06f);  // between the hand's centre and the neck's, in the overlap
    EXPECT_NEAR(points[0].y, 1.0f, 0.05f);
    EXPECT_FALSE(rb::Physics::reportedContactPoint().has_value());
}

namespace {

// A fighter whose blow, once it lands, stops the other fighter's blow, as a hit reaction does.
class Trader : public rb::Component {
public:
    Trader* opponent = nullptr;
    std::vector<std::string>* landed = nullptr;
    bool punching = true;
    void onTriggerEnter(Collider& other) override {
        if (!punching || other.gameObject().name() != "Neck") return;
        landed->push_back(gameObject().name());
        opponent->punching = false;
    }
};

// Two fighters, each with a fist and a neck, whose fists reach each other's neck in the same step
// after `waitFrames` frames. Returns the fighters whose blows landed, in order.
std::vector<std::string> tradeBlows(rb::Engine& e, int waitFrames) {
    std::vector<std::string> landed;
    rbtest::loadScene(e, "trade", [&](rb::Scene& s) {
        Trader* traders[2] = {};
        const float x[2] = {-2, 2};
        for (int i = 0; i < 2; ++i) {
            auto& fighter = s.createObject(i == 0 ? "One" : "Two");
            fighter.transform().setPosition({x[i], 0, 0});
            addFloatingBody(fighter);
            traders[i] = &fighter.addComponent<Trader>();
            traders[i]->landed = &landed;
            auto& neck = s.createObject("Neck", &fighter);
            neck.transform().setLocalPosition({0, 0, 0});
            addSphere(neck, 0.2f, true);
            auto& fist = s.createObject("Fist", &fighter);
            fist.transform().setLocalPosition({0, 0, 1});
            addSphere(fist, 0.2f, true);
        }
        traders[0]->opponent = traders[1];
        traders[1]->opponent = traders[0];
    });
    rbtest::runFrames(e, waitFrames);
    // Each fist jumps onto the other fighter's neck at once.
    e.scene()->find("One")->findChild("Fist")->transform().setPosition({2, 0, 0});
    e.scene()->find("Two")->findChild("Fist")->transform().setPosition({-2, 0, 0});
    rbtest::runFrames(e, 3);
    return landed;
}

}  // namespace

// Blows that land in one step are handled one after the other and the first stops the second;
// which fighter goes first must not be fixed by the order the fighters were made in.
TEST_F(PhysicsTest, BlowsThatLandTogetherAreNotAlwaysWonByTheSameFighter) {
    std::set<std::string> first;
    for (int wait = 3; wait <= 6; ++wait) {
        const std::vector<std::string> landed = tradeBlows(e, wait);
        ASSERT_EQ(landed.size(), 1u) << "after " << wait << " frames";
        first.insert(landed[0]);
    }
    EXPECT_EQ(first, (std::set<std::string>{"One", "Two"}));
}

TEST_F(PhysicsTest, LayerRulesAndIgnoredPairsBelongToTheirOwnEngine) {
    // Another engine's physics (one engine a thread: its system alone stands for it here).
    const rb::PhysicsSystem otherPhysics;
    auto& mine = e.system<rb::PhysicsSystem>()->settings();
    mine.setLayerCollision(9, 9, false);
    EXPECT_FALSE(mine.layersCollide(9, 9));
    EXPECT_TRUE(otherPhysics.settings().layersCollide(9, 9));
}
