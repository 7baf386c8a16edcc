// Input held vs pressed, the mouse as a touch, and the interface's pointer routing.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "platform/core/GameObject.h"
#include "platform/services/Ads.h"
#include "platform/services/BannerView.h"
#include "platform/services/InterstitialAd.h"
#include "platform/ui/ShownButton.h"
#include "platform/ui/UiSystem.h"

using rbtest::LogCapture;

TEST(Input, KeyIsPressedOnlyOnTheFrameItWentDown) {
    rb::Input in;
    in.setKey(rb::Key::A, true);
    in.beginFrame();
    EXPECT_TRUE(in.getKeyDown(rb::Key::A));
    EXPECT_TRUE(in.getKey(rb::Key::A));
    // Ending the frame clears the pressed mark but not the held state, which lasts until the key
    // is released.
    in.endFrame();
    in.beginFrame();
    EXPECT_FALSE(in.getKeyDown(rb::Key::A));
    EXPECT_TRUE(in.getKey(rb::Key::A));
    // The release shows at once, without waiting for beginFrame.
    in.setKey(rb::Key::A, false);
    EXPECT_TRUE(in.getKeyUp(rb::Key::A));
    EXPECT_FALSE(in.getKey(rb::Key::A));
}

TEST(Input, ArrowKeysFeedTheVirtualAxesUnlessAControlDoes) {
    rb::Input in;
    in.setKey(rb::Key::LeftArrow, true);
    EXPECT_EQ(in.getAxis("Horizontal"), -1.0f);
    // A control's value replaces the key's and is not added to it: the result is 0.5, not -0.5,
    // though the arrow is still held.
    in.setAxis("Horizontal", 0.5f);
    EXPECT_EQ(in.getAxis("Horizontal"), 0.5f);
    EXPECT_EQ(in.getAxis("Vertical"), 0.0f);
}

TEST(Input, MouseButtonActsAsASingleTouchWithPhases) {
    rb::Input in;
    // Position and button are set before beginFrame, which turns them into the touch and its phase
    // for that frame.
    in.setMousePosition({10, 10});
    in.setMouseButton(0, true);
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).phase, rb::TouchPhase::Began);
    in.endFrame();
    in.setMousePosition({25, 10});
    in.beginFrame();
    EXPECT_EQ(in.getTouch(0).phase, rb::TouchPhase::Moved);
    // The move is the difference between the frames: from x 10 to x 25 gives 15.
    EXPECT_EQ(in.getTouch(0).deltaPosition, rb::Vec2(15, 0));
    in.endFrame();
    // Nothing was set since the last frame, so the finger is down but at rest.
    in.beginFrame();
    EXPECT_EQ(in.getTouch(0).phase, rb::TouchPhase::Stationary);
    in.endFrame();
    in.setMouseButton(0, false);
    in.beginFrame();
    // The touch is still listed in the frame of its release, so code can react to the end; it is
    // gone one frame later.
    EXPECT_EQ(in.getTouch(0).phase, rb::TouchPhase::Ended);
    in.endFrame();
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(Input, ACapturedFingerStaysCapturedUntilItLifts) {
    rb::Input in;
    in.setTouch(1, {10, 10}, true);
    in.setTouch(2, {50, 10}, true);
    in.beginFrame();
    // Takes the finger's id, not its index in the touch list.
    in.capturePointer(2);
    EXPECT_TRUE(in.touchCaptured(2));
    EXPECT_FALSE(in.touchCaptured(1));
    EXPECT_FALSE(in.pointerCaptured()) << "finger 1 is the primary pointer";
    in.endFrame();
    in.setTouch(2, {80, 10}, true);
    in.beginFrame();
    EXPECT_TRUE(in.touchCaptured(2));
    in.endFrame();
    in.setTouch(2, {80, 10}, false);
    // endFrame drops the capture, not the lift, so code that runs later in this frame still sees
    // that the finger was taken.
    in.beginFrame();
    EXPECT_TRUE(in.touchCaptured(2)) << "through the frame of its lift";
    in.endFrame();
    EXPECT_FALSE(in.touchCaptured(2));
}

TEST(Input, VirtualButtonHeldAndPressed) {
    rb::Input in;
    in.setButton("fist", true);
    EXPECT_TRUE(in.getButton("fist"));
    EXPECT_TRUE(in.getButtonDown("fist"));
    in.endFrame();
    EXPECT_TRUE(in.getButton("fist"));
    EXPECT_FALSE(in.getButtonDown("fist"));
}

namespace {

// The target of the button under test: its "play" method leaves a log line, so clicks can be
// counted.
class Clicks : public rb::Component {
public:
    void awake() override {
        registerMethod("play", [] { rb::log("play pressed"); });
    }
};

// One 200 by 100 button in the middle of a 1280 by 720 screen, bound to a method on another
// object.
struct UiRoutingTest : ::testing::Test {
    rb::Engine engine;
    rb::UiSystem* ui = nullptr;
    rb::Button* button = nullptr;
    LogCapture cap;
    void SetUp() override {
        // The engine owns the system; the pointer stays usable as long as the fixture's engine
        // lives.
        ui = &engine.addSystem(std::make_unique<rb::UiSystem>());
        engine.setScreenSize({1280, 720});
        rbtest::loadScene(engine, "ui", [this](rb::Scene& s) {
            auto& target = s.createObject("Menu");
            target.addComponent<Clicks>();
            auto& canvas = s.createObject("Canvas");
            canvas.addComponent<rb::Canvas>();
            auto& b = s.createObject("PlayButton", &canvas);
            auto& rt = b.addComponent<rb::RectTransform>();
            rt.anchoredPosition = {0, 0};
            rt.sizeDelta = {200, 100};  // centred: x 540..740, y 310..410
            b.addComponent<rb::Image>();
            button = &b.addComponent<rb::Button>();
            button->bind(target, "play");
        });
    }
    // Runs a whole frame, so a press and a release are always handled in separate frames.
    void press(rb::Vec2 p) {
        engine.input().setMousePosition(p);
        engine.input().setMouseButton(0, true);
        engine.frame(rbtest::kFrame);
    }
    void release(rb::Vec2 p) {
        engine.input().setMousePosition(p);
        engine.input().setMouseButton(0, false);
        engine.frame(rbtest::kFrame);
    }
};

}  // namespace

TEST_F(UiRoutingTest, PressSelectsAndReleaseOverTheSameButtonClicks) {
    press({640, 360});
    EXPECT_EQ(ui->selected(), &button->gameObject());
    EXPECT_FALSE(cap.contains("play pressed"));
    // The release is at another point than the press but inside the same button, which is enough
    // for a click.
    release({650, 370});
    EXPECT_EQ(cap.count("play pressed"), 1);
}

TEST_F(UiRoutingTest, ReleaseOutsideTheButtonDoesNotClick) {
    press({640, 360});
    release({100, 100});
    EXPECT_FALSE(cap.contains("play pressed"));
    EXPECT_EQ(ui->selected(), &button->gameObject()) << "the selection stays until a press elsewhere";
}

TEST_F(UiRoutingTest, PressElsewhereClearsTheSelection) {
    press({640, 360});
    release({640, 360});
    press({100, 100});
    EXPECT_EQ(ui->selected(), nullptr);
}

TEST_F(UiRoutingTest, DisabledOrHiddenButtonsIgnoreThePointer) {
    // The two conditions are tried one at a time: interactable is set back before the image is
    // switched off, so the second press tests the image alone.
    button->interactable = false;
    press({640, 360});
    release({640, 360});
    button->interactable = true;
    button->gameObject().getComponent<rb::Image>()->setEnabled(false);
    press({640, 360});
    release({640, 360});
    EXPECT_FALSE(cap.contains("play pressed"));
    EXPECT_EQ(ui->selected(), nullptr);
}

TEST_F(UiRoutingTest, LayoutKeepsProportionsAtAnyWindowSize) {
    auto* rt = button->gameObject().getComponent<rb::RectTransform>();
    const rb::Rect small = rt->screenRect({1280, 720});
    const rb::Rect big = rt->screenRect({2560, 1440});
    EXPECT_FLOAT_EQ(big.size().x, 2 * small.size().x);
    EXPECT_FLOAT_EQ(big.min.x, 2 * small.min.x);
}

// A dialog's cover (a button over the whole screen on a higher canvas) stops the pointer, and
// scripts and keys, which click by name or by call, are refused in the same way.
TEST_F(UiRoutingTest, AButtonUnderADialogCannotBeReachedByTapScriptOrKey) {
    auto& top = engine.scene()->createObject("DialogCanvas");
    // The higher order puts this canvas in front of the button's, and the cover's 4000 by 4000
    // exceeds the screen in both directions.
    top.addComponent<rb::Canvas>().sortingOrder = 5;
    auto& cover = engine.scene()->createObject("Cover", &top);
    cover.addComponent<rb::RectTransform>().sizeDelta = {4000, 4000};
    cover.addComponent<rb::Image>();
    // Bound to nothing: it takes the press and does nothing with it.
    cover.addComponent<rb::Button>();
    press({640, 360});
    release({640, 360});
    // The two routes name the button differently: this one by its object's name, the next by the
    // method it is bound to.
    EXPECT_FALSE(ui->clickByName(*engine.scene(), "PlayButton"));
    EXPECT_FALSE(rb::clickFirstShown(*engine.scene(), {"play"}));
    EXPECT_FALSE(cap.contains("play pressed"));
    top.getComponent<rb::Canvas>()->setEnabled(false);  // the dialog closes
    EXPECT_TRUE(ui->clickByName(*engine.scene(), "PlayButton"));
    EXPECT_TRUE(rb::clickFirstShown(*engine.scene(), {"play"}));
    // One click from each route, so the earlier refused attempts were dropped and not kept for
    // later.
    EXPECT_EQ(cap.count("play pressed"), 2);
}

// A banner takes every press on its strip at the bottom, an interstitial every press on the
// screen: the button under them neither clicks nor can be reached, and the finger is captured, so
// the scene under them ignores it too.
TEST_F(UiRoutingTest, BannersAndInterstitialsTakeEveryPressOnThem) {
    auto& ads = engine.addSystem(std::make_unique<rb::Ads>());
    auto* rt = button->gameObject().getComponent<rb::RectTransform>();
    // The centre moves from y 360 to 90, and half the height of 100 to either side gives 40 to
    // 140. A press at y 60 is on both the button and the banner, one at y 120 on the button only.
    rt->anchoredPosition = {0, -270};  // x 540..740, y 40..140: partly under a banner 90 high
    struct Case {
        const char* shown;
        float y;
        bool clicks;
    };
    for (const Case c : {Case{"nothing", 60, true}, Case{"banner", 60, false}, Case{"banner", 120, true},
                         Case{"interstitial", 120, false}}) {
        const std::string what = std::string(c.shown) + " at y " + std::to_string(c.y);
        // Both ads are locals of the loop, so they are gone when the next case starts.
        rb::BannerView banner("banner", rb::AdSize::SmartBanner, rb::AdPosition::Bottom);
        rb::InterstitialAd card("card");
        if (c.shown == std::string("banner")) banner.loadAd({});
        if (c.shown == std::string("interstitial")) card.loadAd({});
        rbtest::runFrames(engine, 40);  // house ads load in half a second
        // Called in every case: on a card that was not loaded it shows nothing, as the "nothing"
        // case still clicks.
        card.show();
        cap.lines.clear();
        const rb::Vec2 at{640, c.y};
        // Asks what a press would hit without making one; the answer has to agree with the real
        // press below.
        EXPECT_EQ(ui->pressTargetAt(*engine.scene(), at) == button, c.clicks) << what;
        press(at);
        // The mouse is finger 0. It is captured in every case, since either the button or an ad
        // takes it.
        EXPECT_EQ(engine.input().touchCaptured(0), true) << what << ": a control or an ad took the finger";
        EXPECT_EQ(engine.input().getAxis("Mouse X"), 0.0f);
        release(at);
        EXPECT_EQ(cap.contains("play pressed"), c.clicks) << what;
    }
    EXPECT_EQ(ads.visibleBanners().size(), 0u);
}
