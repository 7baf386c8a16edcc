// A player by touch: Settings offers what applies (no window size where the page sizes it, Keys
// only once a key has been pressed), no focus ring shows until a key or pad is used, and a finger
// on the bout's on-screen stick never brings one back for the result.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "fight/ControllerScript.h"
#include "fight/DirectStart.h"
#include "fight/PlayerScript.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"

namespace {

class TouchTest : public rbtest::GameTest {
protected:
    rb::UiSystem& ui() { return *engine.system<rb::UiSystem>(); }
    bool reachable(const char* name) {
        const rb::GameObject* o = engine.scene()->find(name);
        const rb::Button* b = o ? o->getComponent<rb::Button>() : nullptr;
        return b && ui().reachable(*engine.scene(), *b);
    }
};

}  // namespace

TEST_F(TouchTest, SettingsOfferOnlyWhatApplies) {
    struct Case {
        bool windowSizable, touchFirst;
        bool windowSize, keys;
    };
    for (const Case c : {Case{true, false, true, true}, Case{false, true, false, false}, Case{false, false, false, true}}) {
        SCOPED_TRACE(std::string(c.windowSizable ? "a window" : "a page") + (c.touchFirst ? ", by touch" : ", with keys"));
        engine.setWindowSizable(c.windowSizable);
        engine.setTouchFirst(c.touchFirst);
        ASSERT_TRUE(engine.loadSceneNow("mainMenu"));
        rbtest::runFrames(engine, 2);
        ASSERT_TRUE(ui().clickByName(*engine.scene(), "SettingsButton"));
        rbtest::runFrames(engine, 2);
        EXPECT_EQ(reachable("WindowSizeButton"), c.windowSize);
        EXPECT_EQ(reachable("SettingsKeys"), c.keys);
        EXPECT_TRUE(reachable("SettingsCredits") && reachable("SettingsDone") && reachable("FullscreenButton"));
    }
}

TEST_F(TouchTest, NoFocusRingForAPlayerByTouchNorFromTheOnScreenStick) {
    engine.setTouchFirst(true);
    ASSERT_TRUE(engine.loadSceneNow("mainMenu"));
    rbtest::runFrames(engine, 2);
    EXPECT_EQ(ui().focusRing(), nullptr) << "a phone's first screen";
    engine.setTouchFirst(false);  // a key was pressed: there is a keyboard
    press(rb::Key::RightArrow);
    EXPECT_NE(ui().focusRing(), nullptr);

    // The bout by touch: a finger holds the stick pushed right until the result shows.
    DirectStart::request(session, "Emmerich", "Marisol", "TEXAS");
    ASSERT_TRUE(engine.loadSceneNow("fightScene"));
    auto* director = engine.scene()->find("GameController")->getComponent<ControllerScript>();
    for (int f = 0; f < 1200 && !director->mainCanvas->enabled(); ++f) engine.frame(rbtest::kFrame);
    const rb::Rect stick =
        engine.scene()->find("Joystick")->getComponent<rb::RectTransform>()->screenRect(engine.screenSize());
    const rb::Vec2 at = (stick.min + stick.max) * 0.5f;
    const rb::Vec2 pushed = at + rb::Vec2(stick.size().x * 0.45f, 0);
    engine.input().setTouch(1, at, true);  // the finger lands: the ring hides
    engine.frame(rbtest::kFrame);
    for (int f = 0; f < 30; ++f) {
        engine.input().setTouch(1, pushed, true);
        engine.frame(rbtest::kFrame);
    }
    director->fighter2().health = 0;
    director->gameOver();
    for (int f = 0; f < 10; ++f) {
        engine.input().setTouch(1, pushed, true);
        engine.frame(rbtest::kFrame);
    }
    EXPECT_TRUE(reachable("FightAgainButton"));
    EXPECT_EQ(ui().focusRing(), nullptr) << "the stick's push is no key";
}
