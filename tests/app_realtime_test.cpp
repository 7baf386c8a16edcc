// The window's real-time clock and its input: 60 game steps a second of wall time at any drawn
// frame rate down to 4 a second, capped catch-up after a stall, a step budget that follows what
// steps cost, a press and a release inside one drawn frame both
// reaching the game and the interface, several fingers at once, and recordings stamped by step.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "screens/selection/SmoothCameraOrbit.h"
#include "platform/app/StepLoop.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiSystem.h"

using rbtest::LogCapture;

namespace {

using Kind = rb::ScriptEvent::Kind;
using Phase = rb::ScriptEvent::Phase;

rb::ScriptEvent key(rb::Key k, Phase p) {
    rb::ScriptEvent e;
    e.kind = Kind::Key;
    e.key = k;
    e.phase = p;
    return e;
}

rb::ScriptEvent pointer(Phase p, rb::Vec2 at) {
    rb::ScriptEvent e;
    e.kind = Kind::Pointer;
    e.phase = p;
    e.position = at;
    return e;
}

rb::ScriptEvent touch(int finger, Phase p, rb::Vec2 at) {
    rb::ScriptEvent e = pointer(p, at);
    e.kind = Kind::Touch;
    e.finger = finger;
    return e;
}

// The machine's clock as the step loop reads it: each step the game ticks costs `stepCost` of it.
struct FakeClock {
    double now = 0;
    double stepCost = 35e-6;  // seconds, what a bout's step costs on a desktop machine
};
FakeClock gClock;

class CostlyStep : public rb::Component {
public:
    void update() override { gClock.now += gClock.stepCost; }
};

// Logs what the game sees of the controls on each step it ticks.
class Watcher : public rb::Component {
public:
    void awake() override {
        registerMethod("play", [] { rb::log("play clicked"); });
    }
    void update() override {
        const rb::Input& in = rb::engine().input();
        if (in.getKeyDown(rb::Key::A)) rb::log("A pressed");
        if (in.getButtonDown("fist")) rb::log("fist pressed");
        if (in.getButton("fist") && in.getAxis("Horizontal") > 0.5f) rb::log("fist while walking");
        if (!rb::engine().windowFocused()) rb::log("no focus");
        if (in.getAxis("Vertical") < -0.5f) rb::log("pushed down");
    }
};

rb::RectTransform& placeControl(rb::Scene& s, rb::GameObject& canvas, const std::string& name, rb::Vec2 at) {
    auto& o = s.createObject(name, &canvas);
    auto& rt = o.addComponent<rb::RectTransform>();
    rt.anchoredPosition = at;  // from the screen's centre
    rt.sizeDelta = {200, 100};
    o.addComponent<rb::Image>();
    return rt;
}

// A 1280x720 screen with PlayButton in the middle (540..740 x 310..410), the fist hold button on
// the right (940..1140) and a stick on the left (140..340), as the arena lays them out.
struct RealTimeTest : ::testing::Test {
    rb::Engine engine;
    LogCapture cap;
    rb::StepLoop* loop = nullptr;
    std::unique_ptr<rb::StepLoop> owned;
    static constexpr rb::Vec2 kPlay{640, 360}, kFist{1040, 360}, kStick{240, 360};

    void SetUp() override {
        engine.addSystem(std::make_unique<rb::UiSystem>());
        engine.setScreenSize({1280, 720});
        rbtest::loadScene(engine, "realtime", [](rb::Scene& s) {
            auto& watcher = s.createObject("Watcher");
            watcher.addComponent<Watcher>();
            watcher.addComponent<CostlyStep>();
            auto& canvas = s.createObject("Canvas");
            canvas.addComponent<rb::Canvas>();
            placeControl(s, canvas, "PlayButton", {0, 0}).gameObject().addComponent<rb::Button>().bind(watcher, "play");
            placeControl(s, canvas, "FistButton", {400, 0}).gameObject().addComponent<rb::HoldButton>().virtualButton = "fist";
            placeControl(s, canvas, "Stick", {-400, 0}).gameObject().addComponent<rb::Joystick>();
        });
        start({});
    }
    void start(std::vector<rb::ScriptEvent> script, double stepCost = 35e-6) {
        owned = std::make_unique<rb::StepLoop>(engine, std::move(script));
        loop = owned.get();
        gClock = FakeClock{0, stepCost};
        loop->setClock([] { return gClock.now; });
    }
    // Drawn frames at `fps` for `seconds` of wall time; returns the steps they ran.
    long drawFor(double fps, double seconds) {
        long steps = 0;
        for (int i = 0; i < static_cast<int>(fps * seconds + 0.5); ++i) steps += loop->drawnFrame(1.0 / fps);
        return steps;
    }
};

}  // namespace

TEST_F(RealTimeTest, StepsAtSixtyHertzOfWallTimeWhateverTheDrawnRate) {
    // Down to 4 drawn frames a second (a slow machine's software renderer) the game keeps real time.
    for (const double fps : {4.0, 5.0, 10.0, 12.0, 20.0, 30.0, 60.0, 144.0}) {
        start({});
        EXPECT_NEAR(drawFor(fps, 3.0), 180, 1) << fps << " drawn frames a second";
    }
}

TEST_F(RealTimeTest, AStallIsCappedNotCaughtUpInABurst) {
    EXPECT_EQ(loop->drawnFrame(2.0), rb::StepLoop::kMaxCatchUpSteps);
    EXPECT_EQ(loop->drawnFrame(1.0 / 60.0), 1) << "the rest of the stall is dropped";
    EXPECT_EQ(loop->drawnFrame(0.0), 0) << "a frame drawn at once runs no step";
}

// A watched replay the watcher holds: frames go on being drawn, no step runs, and the time of the
// hold is not owed once it ends.
TEST_F(RealTimeTest, AHeldLoopDrawsWithoutSteppingAndOwesNothingForTheHold) {
    EXPECT_EQ(drawFor(60.0, 0.5), 30);
    loop->setHeld(true);
    EXPECT_EQ(drawFor(30.0, 2.0), 0);
    EXPECT_EQ(loop->steps(), 30);
    loop->setHeld(false);
    EXPECT_EQ(loop->drawnFrame(1.0 / 60.0), 1);
    EXPECT_EQ(drawFor(60.0, 1.0), 60);
}

TEST_F(RealTimeTest, StepsSlowerThanRealTimeSlowTheGameRatherThanTheFrames) {
    // Each step costs 25 ms, more than the 1/60 s it stands for: running every step owed would make
    // each frame longer than the one before. A frame steps at most its work budget, as measured.
    constexpr double kCost = 0.025;
    start({}, kCost);
    const int budget = static_cast<int>(rb::StepLoop::kStepWorkBudgetSeconds / kCost);
    loop->drawnFrame(rb::StepLoop::kStepSeconds);  // the first step is timed
    for (int f = 0; f < 20; ++f) {
        const double before = gClock.now;
        const int ran = loop->drawnFrame(0.25);
        EXPECT_EQ(ran, budget);
        EXPECT_LE(gClock.now - before, rb::StepLoop::kStepWorkBudgetSeconds + 1e-9);
    }
    start({}, 35e-6);
    loop->drawnFrame(rb::StepLoop::kStepSeconds);
    EXPECT_EQ(loop->stepBudget(), rb::StepLoop::kMaxCatchUpSteps) << "cheap steps: the catch-up window alone";
}

TEST_F(RealTimeTest, QuickClickInsideOneFrameClicksTheButton) {
    loop->queue(pointer(Phase::Down, kPlay));
    loop->queue(pointer(Phase::Up, kPlay));
    drawFor(30, 0.2);
    EXPECT_EQ(cap.count("play clicked"), 1);
}

TEST_F(RealTimeTest, QuickTapsAndKeysInsideOneFrameArePressedOnceAndNotLeftHeld) {
    loop->queue(touch(3, Phase::Down, kFist));
    loop->queue(touch(3, Phase::Up, kFist));
    loop->queue(key(rb::Key::A, Phase::Down));
    loop->queue(key(rb::Key::A, Phase::Up));
    drawFor(20, 0.5);
    EXPECT_EQ(cap.count("fist pressed"), 1);
    EXPECT_EQ(cap.count("A pressed"), 1);
    EXPECT_FALSE(engine.input().getButton("fist")) << "the fist button must not punch on its own";
    EXPECT_FALSE(engine.input().getKey(rb::Key::A));
}

// A d-pad tapped between two steps feeds the axis and takes it back: a step still sees it pushed,
// or the menus' focus would never move for it.
TEST_F(RealTimeTest, APadTapInsideOneFrameIsSeenPushedByOneStep) {
    rb::ScriptEvent pushed;
    pushed.kind = Kind::Axis;
    pushed.name = "Vertical";
    pushed.value = -1;
    rb::ScriptEvent atRest = pushed;
    atRest.value = 0;
    loop->queue(pushed);
    loop->queue(atRest);
    drawFor(60, 0.2);
    EXPECT_EQ(cap.count("pushed down"), 1);
    EXPECT_FLOAT_EQ(engine.input().getAxis("Vertical"), 0.0f);
}

// A page hidden in the browser draws no frames until it comes back, and then the focus is lost and
// regained at once: a step still sees the window without focus, so the bout pauses itself.
TEST_F(RealTimeTest, FocusLostAndRegainedInsideOneFrameIsSeenAndRecorded) {
    std::vector<std::string> recorded;
    loop->setRecorder([&](const rb::ScriptEvent& e) { recorded.push_back(rb::formatScriptEvent(e)); });
    drawFor(60, 0.1);
    loop->queue(rb::focusEvent(false));
    loop->queue(rb::focusEvent(true));
    drawFor(60, 0.1);
    EXPECT_EQ(cap.count("no focus"), 1);
    EXPECT_TRUE(engine.windowFocused());
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0].substr(recorded[0].find(' ')), " focus out");
    EXPECT_EQ(recorded[1].substr(recorded[1].find(' ')), " focus in");
}

TEST_F(RealTimeTest, OneFingerHoldsTheStickWhileAnotherTapsFist) {
    loop->queue(touch(1, Phase::Down, kStick));
    loop->queue(touch(1, Phase::Move, kStick + rb::Vec2(100, 0)));
    drawFor(60, 0.1);
    loop->queue(touch(2, Phase::Down, kFist));
    drawFor(60, 0.1);
    loop->queue(touch(2, Phase::Up, kFist));
    drawFor(60, 0.1);
    EXPECT_GE(cap.count("fist while walking"), 1);
    EXPECT_EQ(cap.count("fist pressed"), 1);
    EXPECT_FLOAT_EQ(engine.input().getAxis("Horizontal"), 1.0f) << "the stick is still held";
}

TEST_F(RealTimeTest, ARecordingReplaysStepForStepAtAnotherDrawnRate) {
    std::vector<rb::ScriptEvent> recorded;
    loop->setRecorder([&](const rb::ScriptEvent& e) { recorded.push_back(e); });
    drawFor(20, 0.5);
    loop->queue(key(rb::Key::A, Phase::Down));
    loop->queue(key(rb::Key::A, Phase::Up));
    drawFor(20, 0.5);
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[1].frame, recorded[0].frame + 1) << "the release goes to the next step";

    start(recorded);
    std::vector<rb::ScriptEvent> replayed;
    loop->setRecorder([&](const rb::ScriptEvent& e) { replayed.push_back(e); });
    drawFor(144, 1.5);
    ASSERT_EQ(replayed.size(), 2u);
    EXPECT_EQ(replayed[0].frame, recorded[0].frame);
    EXPECT_EQ(replayed[1].frame, recorded[1].frame);
}

namespace {

// The selection screen's camera over a stage, with a candidate button in the screen's middle.
struct OrbitDragTest : RealTimeTest {
    SmoothCameraOrbit* orbit = nullptr;
    void SetUp() override {
        engine.addSystem(std::make_unique<rb::UiSystem>());
        engine.setScreenSize({1280, 720});
        rbtest::loadScene(engine, "orbitDrag", [this](rb::Scene& s) {
            auto& cam = s.createObject("StageCamera");
            cam.transform().setPosition({0, 2, -10});
            orbit = &cam.addComponent<SmoothCameraOrbit>();
            orbit->autoRotate = 0;
            auto& canvas = s.createObject("Canvas");
            canvas.addComponent<rb::Canvas>();
            auto& watcher = s.createObject("Watcher");
            watcher.addComponent<Watcher>();
            placeControl(s, canvas, "PlayButton", {0, 0}).gameObject().addComponent<rb::Button>().bind(watcher, "play");
        });
        start({});
        drawFor(60, 0.1);
    }
    // Presses at `from`, moves by `by` over a few frames, releases; returns the change of the goal angles.
    rb::Vec2 drag(bool withTouch, rb::Vec2 from, rb::Vec2 by) {
        const rb::Vec2 before{orbit->xDeg, orbit->yDeg};
        auto ev = [&](Phase p, rb::Vec2 at) { return withTouch ? touch(5, p, at) : pointer(p, at); };
        loop->queue(ev(Phase::Down, from));
        drawFor(60, 1.0 / 60);
        for (int i = 1; i <= 4; ++i) {
            loop->queue(ev(Phase::Move, from + by * (static_cast<float>(i) / 4)));
            drawFor(60, 1.0 / 60);
        }
        loop->queue(ev(Phase::Up, from + by));
        drawFor(60, 1.0 / 60);
        return rb::Vec2{orbit->xDeg, orbit->yDeg} - before;
    }
};

}  // namespace

TEST_F(OrbitDragTest, ATouchDragOrbitsAboutHalfADegreeAPixelAtMost) {
    for (const bool withTouch : {false, true}) {
        const rb::Vec2 turned = drag(withTouch, {200, 600}, {40, 20});
        EXPECT_NE(turned.x, 0.0f) << (withTouch ? "touch" : "mouse") << " drag must orbit";
        EXPECT_LE(std::abs(turned.x), 0.5f * 40 + 1e-3f);
        EXPECT_LE(std::abs(turned.y), 0.5f * 20 + 1e-3f);
    }
}

TEST_F(OrbitDragTest, AClickWithAWiggleOnAButtonNeverOrbits) {
    for (const bool withTouch : {false, true}) {
        const rb::Vec2 turned = drag(withTouch, kPlay, {5, -5});
        EXPECT_EQ(turned, rb::Vec2(0, 0)) << (withTouch ? "touch" : "mouse");
    }
    EXPECT_EQ(cap.count("play clicked"), 2);
}
