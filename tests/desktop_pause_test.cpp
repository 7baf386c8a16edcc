// Pausing the bout from the keyboard and by losing the window, the pause screen's controls card
// and its way out, and the captions that name keys or pad buttons, on the real arena scene.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "GameFixture.h"
#include "fight/ControllerScript.h"
#include "fight/DirectStart.h"
#include "fight/PlayerScript.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"

namespace {

namespace fs = std::filesystem;
// Upper bound on the wait for the opening taunt: a bout that never begins fails the assertion
// after the loop instead of hanging the test.
constexpr int kMaxTauntFrames = 1200;

// Each test starts in the arena with the opening taunt still ahead, so a test that needs the fight
// itself calls untilTheBoutBegins first.
class ArenaTest : public rbtest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        DirectStart::request(session, "Marisol", "Emmerich", "OHIO");
        // A fatal failure in SetUp keeps the test body from running, so no test works with a
        // director that was never set.
        ASSERT_TRUE(engine.loadSceneNow("fightScene"));
        director = engine.scene()->find("GameController")->getComponent<ControllerScript>();
    }

    // Runs until the opening taunt is over and the fight overlay (with its pause button) is shown.
    void untilTheBoutBegins() {
        // Stops at the first frame that shows the fight overlay, so whatever reacts to the start
        // of the bout may need one more frame.
        for (int f = 0; f < kMaxTauntFrames && !director->mainCanvas->enabled(); ++f) engine.frame(rbtest::kFrame);
        ASSERT_TRUE(director->mainCanvas->enabled());
    }
    bool paused() const { return director->pauseCanvas->enabled(); }
    bool fightersPaused() const {
        return director->fighter1().mystate == PlayerScript::PLAYER_STATE_PAUSED &&
               director->fighter2().mystate == PlayerScript::PLAYER_STATE_PAUSED;
    }
    void click(const char* name) {
        ASSERT_TRUE(engine.system<rb::UiSystem>()->clickByName(*engine.scene(), name)) << name;
        engine.frame(rbtest::kFrame);
    }
    std::string text(const char* name) const { return engine.scene()->find(name)->getComponent<rb::Text>()->text; }

    ControllerScript* director = nullptr;
};

// A file that cannot be opened reads as an empty string, so a file missing both before and after
// counts as unchanged.
std::string fileText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST_F(ArenaTest, EscapePausesAndResumesAsThePauseButtonDoesButNotDuringTheTaunt) {
    engine.frame(rbtest::kFrame);
    press(rb::Key::Escape);
    EXPECT_FALSE(paused());
    EXPECT_EQ(director->fighter1().mystate, PlayerScript::PLAYER_STATE_TAUNTING);
    untilTheBoutBegins();
    press(rb::Key::Escape);
    EXPECT_TRUE(paused());
    EXPECT_TRUE(fightersPaused());
    press(rb::Key::Escape);
    EXPECT_FALSE(paused());
    EXPECT_EQ(director->fighter1().mystate, PlayerScript::PLAYER_STATE_PLAYING);
}

// The focus is lost once, during the taunt, and must still count when the bout begins: the pause
// follows the window's state, not the moment it changes.
TEST_F(ArenaTest, ABoutBehindAnotherWindowPausesOnceItBeginsAndStaysPaused) {
    engine.setWindowFocused(false);
    rbtest::runFrames(engine, 5);
    EXPECT_FALSE(paused());  // no pause during the taunt
    untilTheBoutBegins();
    // The wait ended on the frame that showed the overlay; this one lets the pause take hold.
    engine.frame(rbtest::kFrame);
    EXPECT_TRUE(paused());
    EXPECT_TRUE(fightersPaused());
    engine.setWindowFocused(true);
    rbtest::runFrames(engine, 10);
    EXPECT_TRUE(paused());  // the player resumes, not the window
}

TEST_F(ArenaTest, TheControlsCardClosesOnEscapeAndTheBoutStaysPaused) {
    untilTheBoutBegins();
    press(rb::Key::Escape);
    click("ControlsButton");
    // These checks rely on find passing over hidden objects, so null means the card is not on
    // screen.
    EXPECT_TRUE(engine.scene()->find("ControlsCardPanel"));
    // Escape would resume the bout if the card were closed; with the card open it must be used up
    // by closing it.
    press(rb::Key::Escape);
    EXPECT_FALSE(engine.scene()->find("ControlsCardPanel"));
    EXPECT_TRUE(paused());
    click("ControlsButton");
    press(rb::Key::S);  // any other key puts it away too
    EXPECT_FALSE(engine.scene()->find("ControlsCardPanel"));
    EXPECT_TRUE(paused());
}

TEST_F(ArenaTest, QuitToMapGivesNoPointSendsNoReportAndSavesNothing) {
    // Capturing starts before the bout, so a report sent at any point from here on would be found
    // in the lines searched below.
    rbtest::LogCapture log;
    untilTheBoutBegins();
    // Read only once the bout is running, so that anything written while it loads or during the
    // taunt is not blamed on quitting.
    const std::string before = fileText(dataDir / "prefs.json");
    press(rb::Key::Escape);
    click("QuitToMapButton");
    EXPECT_EQ(engine.scene()->name(), "map");
    // Marisol, the player's fighter, stands for the Democrats, so a point given for this bout
    // would raise this count from 0 to 1.
    EXPECT_EQ(session.campaign().stateNamed("OHIO")->democraticCount, 0);
    EXPECT_EQ(fileText(dataDir / "prefs.json"), before);
    for (const std::string& l : log.lines) EXPECT_EQ(l.find("savewin"), std::string::npos) << l;
}

TEST_F(ArenaTest, CaptionsNameTheKeysOrWithAGamepadItsButtons) {
    engine.frame(rbtest::kFrame);
    EXPECT_EQ(text("FistButtonHint"), "key A");
    EXPECT_EQ(text("PauseButtonHint"), "Esc");
    engine.setGamepadConnected(true);
    // No pad button is pressed: being connected is enough to change the captions on the next
    // frame.
    engine.frame(rbtest::kFrame);
    EXPECT_EQ(text("FistButtonHint"), "pad A");
    EXPECT_EQ(text("KickButtonHint"), "pad B");
    EXPECT_EQ(text("PauseButtonHint"), "Start");
}

TEST_F(ArenaTest, CaptionsGoWhileThePlayerPlaysByTouchAndComeBackWithAKey) {
    engine.input().setTouch(3, {100, 100}, true);
    engine.frame(rbtest::kFrame);
    EXPECT_EQ(text("FistButtonHint"), "");
    EXPECT_EQ(text("PauseButtonHint"), "");
    // The finger is lifted before the key press, so the key is the latest input when the captions
    // are read.
    engine.input().setTouch(3, {100, 100}, false);
    press(rb::Key::S);
    EXPECT_EQ(text("FistButtonHint"), "key A");
}

// The bout's own buttons take no key focus (Enter does nothing, the arrows move the fighter); the
// pause screen's do, from Resume down.
TEST_F(ArenaTest, OnlyThePauseScreenTakesTheKeyFocusAndEnterPressesIt) {
    untilTheBoutBegins();
    auto& ui = *engine.system<rb::UiSystem>();
    press(rb::Key::Return);
    EXPECT_EQ(ui.focused(), nullptr);
    EXPECT_FALSE(paused());
    press(rb::Key::Escape);
    ASSERT_TRUE(paused());
    ASSERT_TRUE(ui.focused());
    EXPECT_EQ(ui.focused()->gameObject().name(), "ResumeButton");
    press(rb::Key::DownArrow);
    EXPECT_EQ(ui.focused()->gameObject().name(), "ControlsButton");
    // Moves the focus back to ResumeButton; without it Enter would press ControlsButton and the
    // bout would stay paused.
    press(rb::Key::UpArrow);
    press(rb::Key::Return);
    EXPECT_FALSE(paused());
    EXPECT_EQ(director->fighter1().mystate, PlayerScript::PLAYER_STATE_PLAYING);
}
