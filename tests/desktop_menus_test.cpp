// Leaving every menu screen with Escape, pressing the focus with Enter, quitting from the main screen after a question, the
// controls card before the first bout, the loading panel that takes a quick second tap, and the
// mark on the state being fought for, on the real menu scenes.
#include "GameFixture.h"
#include "screens/shared/ControlsCardScript.h"
#include "screens/selection/SelectPlayerSceneScript.h"
#include "platform/core/GameObject.h"
#include "platform/render/Mesh.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"

namespace {

class MenuKeysTest : public rbtest::GameTest {
protected:
    void load(const char* scene) {
        ASSERT_TRUE(engine.loadSceneNow(scene));
        engine.frame(rbtest::kFrame);
    }
    bool shown(const char* object) const { return engine.scene()->find(object) != nullptr; }
    const std::string& sceneName() const { return engine.scene()->name(); }
};

}  // namespace

TEST_F(MenuKeysTest, EscapeGoesBackOnEveryScreen) {
    struct Case {
        const char* from;
        const char* to;
    };
    for (const Case c : {Case{"map", "mainMenu"}, Case{"privacyScene", "mainMenu"}, Case{"charSelect", "map"}}) {
        load(c.from);
        press(rb::Key::Space);  // puts the controls card away where it is shown
        press(rb::Key::Escape);
        EXPECT_EQ(sceneName(), c.to) << c.from;
    }
}

// Enter presses what has the focus: PLAY on the main screen, the tapped state on the map (picked
// already, so the press fights), a candidate on the selection, and PLAY once it is offered.
TEST_F(MenuKeysTest, EnterPressesTheFocusOnEveryScreen) {
    load("mainMenu");
    press(rb::Key::Return);
    rbtest::runFrames(engine, 90);
    ASSERT_EQ(sceneName(), "map");
    tap({700, 400});
    press(rb::Key::Return);
    rbtest::runFrames(engine, 90);
    ASSERT_EQ(sceneName(), "charSelect");
    press(rb::Key::Space);  // the controls card
    press(rb::Key::Return);
    rbtest::runFrames(engine, 30);
    ASSERT_EQ(session.campaign().selectedPlayer1, session.campaign().availableCharacters[0]) << "the first candidate has the focus";
    press(rb::Key::DownArrow);
    press(rb::Key::Return);
    rbtest::runFrames(engine, 30);
    ASSERT_EQ(session.campaign().selectedPlayer2, session.campaign().availableCharacters[1]);
    press(rb::Key::Return);
    rbtest::runFrames(engine, 60);
    EXPECT_EQ(sceneName(), "fightScene");
}

TEST_F(MenuKeysTest, OnAZoomedMapEscapeZoomsOutBeforeItLeaves) {
    load("map");
    tap({700, 400});  // a state inside the zoom rectangle
    ASSERT_TRUE(shown("ZoomButton"));
    press(rb::Key::Escape);
    EXPECT_FALSE(shown("ZoomButton"));
    EXPECT_EQ(sceneName(), "map");
    press(rb::Key::Escape);
    EXPECT_EQ(sceneName(), "mainMenu");
}

TEST_F(MenuKeysTest, TheMainScreenQuitsOnlyAfterTheQuestion) {
    load("mainMenu");
    press(rb::Key::Escape);
    EXPECT_TRUE(shown("QuitPanel"));
    EXPECT_FALSE(engine.quitRequested());
    press(rb::Key::Escape);  // answers no
    EXPECT_FALSE(shown("QuitPanel"));
    ASSERT_TRUE(engine.system<rb::UiSystem>()->clickByName(*engine.scene(), "QuitButton"));
    engine.frame(rbtest::kFrame);
    press(rb::Key::Return);
    EXPECT_TRUE(engine.quitRequested());
}

// Where the program cannot end itself (the browser), the main screen offers no Quit.
TEST_F(MenuKeysTest, NoQuitIsOfferedWhereTheProgramCannotEnd) {
    engine.setCanQuit(false);
    load("mainMenu");
    EXPECT_FALSE(shown("QuitButton"));
    press(rb::Key::Escape);
    EXPECT_FALSE(shown("QuitPanel"));
}

TEST_F(MenuKeysTest, EscapeClosesTheSettingsBeforeItAsksToQuit) {
    load("mainMenu");
    ASSERT_TRUE(engine.system<rb::UiSystem>()->clickByName(*engine.scene(), "SettingsButton"));
    engine.frame(rbtest::kFrame);
    EXPECT_TRUE(shown("SettingsPanel"));
    press(rb::Key::Escape);
    EXPECT_FALSE(shown("SettingsPanel"));
    EXPECT_FALSE(shown("QuitPanel"));
}

TEST_F(MenuKeysTest, TheSettingsScreenChangesApplyAtOnceAndReachSettingsJson) {
    load("mainMenu");
    auto* ui = engine.system<rb::UiSystem>();
    for (const char* b : {"SettingsButton", "MusicDown", "MusicDown", "EffectsUp", "FullscreenButton", "FpsButton",
                          "WindowSizeButton"}) {
        ASSERT_TRUE(ui->clickByName(*engine.scene(), b)) << b;
        engine.frame(rbtest::kFrame);
    }
    const rb::Settings& s = engine.system<rb::SettingsStore>()->settings();
    EXPECT_EQ(s.musicVolume, 60);
    EXPECT_EQ(s.effectsVolume, 100);  // already full
    EXPECT_TRUE(s.fullscreen);
    EXPECT_TRUE(s.showFps);
    EXPECT_EQ(s.windowWidth, 1600);
    EXPECT_EQ(s.windowHeight, 900);
    EXPECT_EQ(engine.scene()->find("MusicValue")->getComponent<rb::Text>()->text, "60 %");
    EXPECT_EQ(rb::SettingsStore(dataDir / "settings.json").settings(), s);
}

TEST_F(MenuKeysTest, TheControlsCardIsShownBeforeTheFirstBoutOnly) {
    load("charSelect");
    EXPECT_TRUE(shown("ControlsCardPanel"));
    press(rb::Key::Escape);  // puts the card away and goes no further
    EXPECT_FALSE(shown("ControlsCardPanel"));
    EXPECT_EQ(sceneName(), "charSelect");
    load("charSelect");
    EXPECT_FALSE(shown("ControlsCardPanel"));
}

// By touch the card shows the fight's on-screen controls; after a key press, the keys and pad.
TEST_F(MenuKeysTest, TheControlsCardShowsTheTouchControlsToAPlayerByTouch) {
    load("charSelect");
    auto* card = engine.scene()->find("ControlsCard")->getComponent<ControlsCardScript>();
    card->hideControls();
    engine.input().setTouch(3, {640, 700}, true);
    engine.frame(rbtest::kFrame);
    engine.input().setTouch(3, {640, 700}, false);
    engine.frame(rbtest::kFrame);
    card->showControls();
    EXPECT_TRUE(shown("ControlsCardTouch"));
    EXPECT_FALSE(shown("ControlsCardKeys"));
    press(rb::Key::Space);  // puts the card away
    card->showControls();
    EXPECT_TRUE(shown("ControlsCardKeys"));
    EXPECT_FALSE(shown("ControlsCardTouch"));
}

TEST_F(MenuKeysTest, ASecondQuickTapWhileAPickLoadsPicksNothing) {
    load("charSelect");
    press(rb::Key::Space);
    const rb::Vec2 vorhaus{160, 530}, marisol{160, 420};  // the first two cards, at 1280 x 720
    tap(vorhaus);
    tap(marisol);  // within the 0.1 s before the pick step runs
    rbtest::runFrames(engine, 30);
    const auto* screen = engine.scene()->find("SelectPlayerScene")->getComponent<SelectPlayerSceneScript>();
    EXPECT_EQ(screen->menustate, SelectPlayerSceneScript::MENU_STATE_SELECTING_PLAYER2);
    ASSERT_TRUE(session.campaign().selectedPlayer1);
    EXPECT_EQ(session.campaign().selectedPlayer1->prefabname, "Emmerich");
    EXPECT_FALSE(session.campaign().selectedPlayer2);
}

TEST_F(MenuKeysTest, TheStateFoughtForIsMarkedAndItsColourComesBackWhenAnotherIsPicked) {
    load("map");
    auto* ohio = engine.scene()->find("OHIO")->getComponent<rb::MeshRenderer>();
    const rb::Color painted = ohio->color;
    rb::Text* title = engine.scene()->find("StateTitle")->getComponent<rb::Text>();
    title->text = "OHIO";
    rbtest::runFrames(engine, 3);
    EXPECT_GT(ohio->color.r + ohio->color.g + ohio->color.b, painted.r + painted.g + painted.b);
    title->text = "TEXAS";
    rbtest::runFrames(engine, 3);
    EXPECT_FLOAT_EQ(ohio->color.r, painted.r);
    EXPECT_FLOAT_EQ(ohio->color.g, painted.g);
    EXPECT_FLOAT_EQ(ohio->color.b, painted.b);
}

// The title names the state as people write it; the title text the map reads keeps the key.
TEST_F(MenuKeysTest, TheMapsTitleShowsTheProperNameAndTheMapStillFindsTheState) {
    load("map");
    engine.scene()->find("StateTitle")->getComponent<rb::Text>()->text = "SOUTH-CAROLINA";  // as a tap writes it
    engine.frame(rbtest::kFrame);
    EXPECT_EQ(engine.scene()->find("StateTitleShown")->getComponent<rb::Text>()->text, "South Carolina");
    ASSERT_TRUE(session.campaign().currentState);
    EXPECT_EQ(session.campaign().currentState->name, "SOUTH-CAROLINA");
}
