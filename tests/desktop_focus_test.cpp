// The menus by keyboard and pad: the direction rule and the held key's repeat, the button focus on
// the real screens (where it starts, how it moves, dialogs that take it and give it back, the
// pointer that hides it), and the campaign map's focus over the states, whose press is a tap's.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "GameFixture.h"
#include "fight/ControllerScript.h"
#include "fight/DirectStart.h"
#include "fight/PlayerScript.h"
#include "screens/map/StateFocusMark.h"
#include "screens/map/TouchHandlerStateSelect.h"
#include "data/StateTable.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/services/InterstitialAd.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/UiFocus.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"

using rb::NavDirection;

// The points sit around an origin at (0, 0) with y pointing up, and the answer is an index into
// the array, not a point. The cone is the angle allowed to either side of the direction, so a cone
// of 45 spans 90 degrees in all.
TEST(FocusDirection, TheNearestPointInsideTheConeWins) {
    const std::array<rb::Vec2, 5> points = {{{100, 0}, {300, 10}, {50, 70}, {-50, 0}, {0, -200}}};
    struct Case {
        NavDirection d;
        float cone;
        std::optional<std::size_t> want;
    };
    // Going Up, (50, 70) lies about 36 degrees off the axis: a cone of 45 takes it (index 2), a
    // cone of 20 leaves nothing and gives nullopt. Going Right with a cone of 60 it is admitted at
    // a distance of 86 and still loses to (100, 0), so distance alone does not decide: being 70
    // aside counts against it.
    for (const Case c : {Case{NavDirection::Right, 45, 0},     // (50, 70) is closer but 54 degrees off
                         Case{NavDirection::Right, 60, 0},     // inside a wider cone, but far aside
                         Case{NavDirection::Left, 45, 3}, Case{NavDirection::Down, 45, 4},
                         Case{NavDirection::Up, 45, 2}, Case{NavDirection::Up, 20, std::nullopt}})
        EXPECT_EQ(rb::nearestInDirection({0, 0}, points, c.d, c.cone), c.want) << static_cast<int>(c.d) << " " << c.cone;
    // A point at the origin lies in no direction, so even the widest cone used here must not
    // return it. Otherwise a control could be found as its own neighbour.
    const std::array<rb::Vec2, 1> itself = {{{0, 0}}};
    EXPECT_EQ(rb::nearestInDirection({0, 0}, itself, NavDirection::Right, 90), std::nullopt);
}

// The repeat is driven by hand in ticks of 10 ms, with no engine, so the times follow from the
// loop counter alone.
TEST(FocusRepeat, AHeldDirectionStepsAtOnceThenAfterTheDelayAtTheRate) {
    rb::NavRepeat r;
    constexpr float kTick = 0.01f;
    int steps = 0;
    // Stays at -1 if no second step ever comes, which then fails the comparison with the delay
    // below.
    float firstRepeatAt = -1;
    for (int i = 0; i < 100; ++i) {  // one second held
        // update gives a direction on the ticks that step and nullopt on the others, so the
        // condition counts steps and not ticks.
        if (r.update(NavDirection::Down, kTick)) {
            ++steps;
            // The first step falls on i = 0, so i * kTick is the time since the press, and the
            // second step marks the end of the first delay.
            if (steps == 2) firstRepeatAt = static_cast<float>(i) * kTick;
        }
    }
    // The delay can only be noticed on a tick, so the measured time may be one tick of 0.01 s
    // late. The extra 0.001 is room for rounding.
    EXPECT_NEAR(firstRepeatAt, rb::NavRepeat::kFirstRepeatSeconds, 0.011f);
    // One step at the press, one when the delay ends, then one for each whole repeat period in
    // what is left. The last tick is i = 99, at 0.99 s, hence the 0.01 taken from the second.
    EXPECT_EQ(steps, 1 + 1 + static_cast<int>((1.0f - 0.01f - rb::NavRepeat::kFirstRepeatSeconds) / rb::NavRepeat::kRepeatSeconds));
    // Down was held until now and r carries on from the loop, so the change to Left is seen as a
    // new press with no release between.
    EXPECT_EQ(r.update(NavDirection::Left, kTick), NavDirection::Left) << "a new direction steps at once";
    EXPECT_EQ(r.update(NavDirection::Left, kTick), std::nullopt);
    // The nullopt is a release. It makes r forget Left, without which the next line would still be
    // waiting out the first delay.
    EXPECT_EQ(r.update(std::nullopt, kTick), std::nullopt);
    EXPECT_EQ(r.update(NavDirection::Left, kTick), NavDirection::Left) << "pressed again";
}

// One Input is built up step by step: what is set stays set, so each expectation also rests on the
// axes and keys of the lines before it.
TEST(FocusDirection, TheStickStepsOnlyPastItsThresholdAndTheArrowsWin) {
    rb::Input in;
    in.setAxis("Horizontal", rb::kStickThreshold * 0.8f);
    EXPECT_EQ(rb::heldNavDirection(in), std::nullopt);
    // With 0.9 to the right against 0.6 down both axes are past the threshold, and only the larger
    // one gives a direction, as the focus does not move diagonally.
    in.setAxis("Horizontal", 0.9f);
    in.setAxis("Vertical", -0.6f);
    EXPECT_EQ(rb::heldNavDirection(in), NavDirection::Right) << "the stronger axis";
    // The stick still stands at 0.9 to the right. Up wins because a key counts as 1.0 on its axis.
    in.setKey(rb::Key::UpArrow, true);
    EXPECT_EQ(rb::heldNavDirection(in), NavDirection::Up) << "a key is a full push";
    // Up is still held, so both axes are now at full push and the tie goes to the horizontal one.
    // Left also overrides the stick's 0.9 to the right on the same axis.
    in.setKey(rb::Key::LeftArrow, true);
    EXPECT_EQ(rb::heldNavDirection(in), NavDirection::Left) << "the arrows replace the stick, one axis each";
}

namespace {

// Drives the real screens through the engine's input, one frame for each change, and reads the
// result back as the name of the focused button.
class FocusTest : public rbtest::GameTest {
protected:
    // The frame after loading lets the new scene settle on its first focus before a test reads it.
    // A failed ASSERT leaves only this helper, not the test that called it.
    void load(const char* scene) {
        ASSERT_TRUE(engine.loadSceneNow(scene));
        engine.frame(rbtest::kFrame);
    }
    rb::UiSystem& ui() { return *engine.system<rb::UiSystem>(); }
    // Gives an empty string when nothing has the focus, so a comparison fails with a readable
    // message instead of following a null pointer.
    std::string focusedName() {
        const rb::Button* b = ui().focused();
        return b ? b->gameObject().name() : std::string();
    }
    // The button keeps its state after the frame, so a full press takes two calls, one with true
    // and one with false.
    void hold(const char* button, bool down) {
        engine.input().setButton(button, down);
        engine.frame(rbtest::kFrame);
    }
    void moveMouse(rb::Vec2 to) {
        engine.input().setMousePosition(to);
        engine.frame(rbtest::kFrame);
    }
    const std::string& sceneName() const { return engine.scene()->name(); }
};

}  // namespace

TEST_F(FocusTest, TheMainScreenStartsOnPlayAndArrowsGoToTheNearestButtonThatWay) {
    load("mainMenu");
    EXPECT_EQ(focusedName(), "PlayButton");
    EXPECT_TRUE(ui().focusRing()) << "nobody has pointed yet";
    struct Case {
        rb::Key key;
        const char* to;
    };
    // The rows are one walk, not separate cases: each starts where the last one ended. The second
    // Left on SettingsButton shows that the focus stays put at the edge and does not wrap round.
    for (const Case c : {Case{rb::Key::RightArrow, "PrivacyButton"}, Case{rb::Key::LeftArrow, "PlayButton"},
                         Case{rb::Key::LeftArrow, "SettingsButton"}, Case{rb::Key::LeftArrow, "SettingsButton"},
                         Case{rb::Key::RightArrow, "PlayButton"}, Case{rb::Key::RightArrow, "PrivacyButton"},
                         Case{rb::Key::UpArrow, "QuitButton"}}) {
        press(c.key);
        EXPECT_EQ(focusedName(), c.to) << rb::keyName(c.key);
    }
    // The walk ended on QuitButton, so Enter must open the quit dialog. This shows that the focus
    // is what gets pressed, not just what is drawn.
    press(rb::Key::Return);
    EXPECT_TRUE(engine.scene()->find("QuitPanel")) << "Enter pressed the focused button";
}

TEST_F(FocusTest, ADialogTakesTheFocusAndGivesItBackWhenItCloses) {
    load("mainMenu");
    // Moves off PlayButton first. The screen starts there anyway, so only another button can show
    // that closing the dialog gives the old focus back and does not choose a fresh one.
    press(rb::Key::LeftArrow);
    ASSERT_EQ(focusedName(), "SettingsButton");
    press(rb::Key::Return);
    ASSERT_TRUE(engine.scene()->find("SettingsPanel"));
    EXPECT_EQ(focusedName(), "MusicDown") << "the panel's first button; the cover is no stop";
    press(rb::Key::DownArrow);
    EXPECT_EQ(focusedName(), "EffectsDown");
    press(rb::Key::Escape);
    ASSERT_FALSE(engine.scene()->find("SettingsPanel"));
    EXPECT_EQ(focusedName(), "SettingsButton");
}

TEST_F(FocusTest, APointerMoveHidesTheFocusAndTheNextKeyOnlyShowsItAgain) {
    load("mainMenu");
    // Any place clear of the buttons will do: the move itself hides the ring, while the focus
    // stays on its button.
    moveMouse({20, 20});
    EXPECT_FALSE(ui().focusRing());
    // This Right is used up by showing the ring. The same key moves from PlayButton to
    // PrivacyButton only on the second press.
    press(rb::Key::RightArrow);
    EXPECT_TRUE(ui().focusRing());
    EXPECT_EQ(focusedName(), "PlayButton") << "the first key shows where the focus is";
    press(rb::Key::RightArrow);
    EXPECT_EQ(focusedName(), "PrivacyButton");
}

// A watched replay's keys are the fighter's: on a phone they neither show the ring nor make the
// watcher a keyboard player (the captions stay hidden); the watcher's own key does both.
TEST_F(FocusTest, AReplaysKeysLeaveAPhonesWatcherPlayingByTouch) {
    load("mainMenu");
    engine.setTouchFirst(true);
    // Touch down and touch up each get a frame of their own, so the engine has seen a whole touch
    // and counts the player as playing by touch before the replay begins.
    engine.input().setTouch(1, {20, 20}, true);
    engine.frame(rbtest::kFrame);
    engine.input().setTouch(1, {20, 20}, false);
    engine.frame(rbtest::kFrame);
    // From here key presses are taken as the replay's: the Right below reaches the input but must
    // change neither the ring nor the way of playing.
    engine.input().setReplaying(true);
    press(rb::Key::RightArrow);
    EXPECT_FALSE(ui().focusRing());
    EXPECT_TRUE(engine.input().playingByTouch());
    // Both flags are cleared before the second press, so the same key now comes from a player at a
    // keyboard and has to show the ring and end the playing by touch.
    engine.input().setReplaying(false);
    engine.setTouchFirst(false);
    press(rb::Key::RightArrow);
    EXPECT_TRUE(ui().focusRing());
    EXPECT_FALSE(engine.input().playingByTouch());
}

TEST_F(FocusTest, AClickMovesTheFocusToTheButtonClicked) {
    load("mainMenu");
    const rb::GameObject* privacy = engine.scene()->find("PrivacyButton");
    const rb::Rect r = privacy->getComponent<rb::RectTransform>()->screenRect(engine.screenSize());
    // Half the sum of two opposite corners is the middle of the button, for the window size the
    // engine has now.
    engine.input().setMousePosition((r.min + r.max) * 0.5f);
    // The mouse button goes down and is not let go: the focus has to follow the press itself,
    // before a release could complete the click and leave the screen.
    engine.input().setMouseButton(0, true);
    engine.frame(rbtest::kFrame);
    EXPECT_EQ(focusedName(), "PrivacyButton");
}

TEST_F(FocusTest, ThePadsStickStepsTheFocusAndItsSouthButtonPressesIt) {
    load("mainMenu");
    engine.input().setAxis("Horizontal", 0.3f);  // past the pad's dead zone, short of a step
    engine.frame(rbtest::kFrame);
    EXPECT_EQ(focusedName(), "PlayButton");
    // One frame at full push and one back at rest make a single step. Held longer, the stick would
    // start to repeat and run past PrivacyButton.
    engine.input().setAxis("Horizontal", 1);
    engine.frame(rbtest::kFrame);
    engine.input().setAxis("Horizontal", 0);
    engine.frame(rbtest::kFrame);
    EXPECT_EQ(focusedName(), "PrivacyButton");
    // The press and the release need a frame each, and the two frames after them give the scene
    // change time to happen.
    hold(rb::kSubmitButton, true);
    hold(rb::kSubmitButton, false);
    rbtest::runFrames(engine, 2);
    EXPECT_EQ(sceneName(), "privacyScene");
}

TEST_F(FocusTest, OnTheSelectionTheFocusGoesDownTheCandidatesAndThenToPlay) {
    load("charSelect");
    press(rb::Key::Space);  // the controls card
    EXPECT_EQ(focusedName(), "VorhausButton");
    // DunmereButton stands twice because the last Down finds nothing below: PlayButton is no stop
    // until both fighters are chosen.
    for (const char* next : {"MarisolButton", "OsgoodButton", "DunmereButton", "DunmereButton"}) {
        press(rb::Key::DownArrow);
        EXPECT_EQ(focusedName(), next);
    }
    // Back up from DunmereButton to OsgoodButton, the third candidate, which is why index 2 is
    // expected below.
    press(rb::Key::UpArrow);
    press(rb::Key::Return);  // Osgood, the player's own
    rbtest::runFrames(engine, 20);
    EXPECT_EQ(focusedName(), "OsgoodButton") << "the loading panel passed, the focus stayed";
    press(rb::Key::Return);  // and the opponent
    rbtest::runFrames(engine, 20);
    // Both sides hold the same candidate: the focus stayed on OsgoodButton after the first pick,
    // and one fighter may be chosen for both.
    ASSERT_EQ(session.campaign().selectedPlayer1, session.campaign().availableCharacters[2]);
    ASSERT_EQ(session.campaign().selectedPlayer2, session.campaign().availableCharacters[2]);
    EXPECT_EQ(focusedName(), "PlayButton") << "both chosen: the way forward has the focus";
}

// Every screen's every control, and where each arrow takes the focus from it: the nearest control
// in that direction's cone, in line before aside; none there leaves it where it is.
namespace {

// One row of the table: a control and the four controls its arrows lead to. A row that names its
// own control as a target says that the focus stays.
struct FocusRow {
    // A label that check() matches, not the name of a scene: the settings, keys, credits and quit
    // rows all belong to dialogs of mainMenu.
    const char* screen;
    const char* from;
    std::array<const char*, 4> to;  // Left, Right, Up, Down
};

// The order must match that of FocusRow::to and Row::to, since one index picks both the key and
// the expected target.
constexpr std::array<rb::Key, 4> kArrows = {rb::Key::LeftArrow, rb::Key::RightArrow, rb::Key::UpArrow, rb::Key::DownArrow};

class FocusTableTest : public FocusTest {
protected:
    // The names of the buttons the focus could stop on right now, in the order of the scene.
    // check() compares them with the table, so a new button without a row fails the test.
    std::vector<std::string> controls() {
        std::vector<std::string> out;
        engine.scene()->forEachObject([&](rb::GameObject& o) {
            // Objects without a button drop out first. A button must then both be marked as a stop
            // and be reachable as the screen stands, which keeps those out that an open dialog
            // shuts off.
            if (auto* b = o.getComponent<rb::Button>(); b && b->navigable && ui().reachable(*engine.scene(), *b))
                out.push_back(o.name());
        });
        return out;
    }
    // Presses a button by name to open or close a panel, without the pointer or the focus, then
    // gives the panel three frames to come up or go.
    void click(const char* name) {
        ASSERT_TRUE(ui().clickByName(*engine.scene(), name)) << name;
        rbtest::runFrames(engine, 3);
    }
    // Checks the rows of `screen` against the screen as it stands, and that they name all of it.
    void check(const char* screen, const std::vector<FocusRow>& rows) {
        std::vector<std::string> listed;
        for (const FocusRow& r : rows) {
            // string_view compares the letters. Two plain char pointers would be compared by
            // address.
            if (std::string_view(r.screen) != screen) continue;
            listed.push_back(r.from);
            for (std::size_t d = 0; d < kArrows.size(); ++d) {
                // The focus is put back before every arrow, so each target is judged on its own
                // and one wrong step does not spoil the rest. The row must name a button that
                // stands in the scene, as the result of find is used directly.
                ui().setFocus(engine.scene()->find(r.from)->getComponent<rb::Button>());
                press(kArrows[d]);
                EXPECT_EQ(focusedName(), r.to[d]) << screen << ": " << rb::keyName(kArrows[d]) << " from " << r.from;
            }
        }
        // The scene's order and the table's order differ, so both lists are sorted before they are
        // compared. The comparison then catches a control without a row as well as a row listed
        // twice.
        std::vector<std::string> shown = controls();
        std::sort(shown.begin(), shown.end());
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(shown, listed) << screen << ": every control has its row";
    }
};

// Steps need not lead back: Left from QuitButton goes to PlayButton, yet no arrow leads from
// PlayButton to QuitButton. The label also keeps apart controls that share a name, such as
// DifficultyButton in the settings and on the selection.
const std::vector<FocusRow> kFocusTable = {
        {"main", "PlayButton", {"SettingsButton", "PrivacyButton", "PlayButton", "PlayButton"}},
        {"main", "PrivacyButton", {"PlayButton", "PrivacyButton", "QuitButton", "PrivacyButton"}},
        {"main", "SettingsButton", {"SettingsButton", "PlayButton", "SettingsButton", "SettingsButton"}},
        {"main", "QuitButton", {"PlayButton", "QuitButton", "QuitButton", "PrivacyButton"}},
        {"settings", "MusicDown", {"MusicDown", "MusicUp", "MusicDown", "EffectsDown"}},
        {"settings", "MusicUp", {"MusicDown", "FpsButton", "MusicUp", "EffectsUp"}},
        {"settings", "EffectsDown", {"EffectsDown", "EffectsUp", "MusicDown", "FullscreenButton"}},
        {"settings", "EffectsUp", {"EffectsDown", "DifficultyButton", "MusicUp", "FullscreenButton"}},
        {"settings", "FullscreenButton", {"FullscreenButton", "WindowSizeButton", "EffectsDown", "SettingsKeys"}},
        {"settings", "FpsButton", {"MusicUp", "FpsButton", "FpsButton", "DifficultyButton"}},
        {"settings", "DifficultyButton", {"EffectsUp", "DifficultyButton", "FpsButton", "WindowSizeButton"}},
        {"settings", "WindowSizeButton", {"FullscreenButton", "WindowSizeButton", "DifficultyButton", "SettingsDone"}},
        {"settings", "SettingsKeys", {"SettingsKeys", "SettingsCredits", "FullscreenButton", "SettingsKeys"}},
        {"settings", "SettingsCredits", {"SettingsKeys", "SettingsDone", "EffectsUp", "SettingsCredits"}},
        {"settings", "SettingsDone", {"SettingsCredits", "SettingsDone", "WindowSizeButton", "SettingsDone"}},
        {"keys", "KeyLeftButton", {"KeyLeftButton", "KeyFistButton", "KeyLeftButton", "KeyRightButton"}},
        {"keys", "KeyRightButton", {"KeyRightButton", "KeyKickButton", "KeyLeftButton", "KeyJumpButton"}},
        {"keys", "KeyJumpButton", {"KeyJumpButton", "KeyBlockButton", "KeyRightButton", "KeysDefault"}},
        {"keys", "KeyFistButton", {"KeyLeftButton", "KeySpellButton", "KeyFistButton", "KeyKickButton"}},
        {"keys", "KeyKickButton", {"KeyRightButton", "KeySpellButton", "KeyFistButton", "KeyBlockButton"}},
        {"keys", "KeyBlockButton", {"KeyJumpButton", "KeySpellButton", "KeyKickButton", "KeysDone"}},
        {"keys", "KeySpellButton", {"KeyFistButton", "KeySpellButton", "KeySpellButton", "KeysDone"}},
        {"keys", "KeysDefault", {"KeysDefault", "KeysDone", "KeyJumpButton", "KeysDefault"}},
        {"keys", "KeysDone", {"KeysDefault", "KeysDone", "KeyBlockButton", "KeysDone"}},
        {"credits", "CreditsDone", {"CreditsDone", "CreditsDone", "CreditsDone", "CreditsDone"}},
        {"quit", "QuitYes", {"QuitYes", "QuitNo", "QuitYes", "QuitYes"}},
        {"quit", "QuitNo", {"QuitYes", "QuitNo", "QuitNo", "QuitNo"}},
        {"privacy", "BackButton", {"BackButton", "BackButton", "BackButton", "BackButton"}},
        {"charSelect", "VorhausButton", {"VorhausButton", "DifficultyButton", "BackButton", "MarisolButton"}},
        {"charSelect", "MarisolButton", {"MarisolButton", "DifficultyButton", "VorhausButton", "OsgoodButton"}},
        {"charSelect", "OsgoodButton", {"OsgoodButton", "DifficultyButton", "MarisolButton", "DunmereButton"}},
        {"charSelect", "DunmereButton", {"DunmereButton", "DifficultyButton", "OsgoodButton", "DunmereButton"}},
        {"charSelect", "BackButton", {"BackButton", "DifficultyButton", "BackButton", "VorhausButton"}},
        {"charSelect", "DifficultyButton", {"BackButton", "DifficultyButton", "DifficultyButton", "DifficultyButton"}},
        {"pause", "ResumeButton", {"ResumeButton", "ResumeButton", "ResumeButton", "ControlsButton"}},
        {"pause", "ControlsButton", {"ControlsButton", "ControlsButton", "ResumeButton", "QuitToMapButton"}},
        {"pause", "QuitToMapButton", {"QuitToMapButton", "QuitToMapButton", "ControlsButton", "QuitToMapButton"}},
        {"result", "FightAgainButton", {"FightAgainButton", "FightAgainButton", "FightAgainButton", "ShareButton"}},
        {"result", "ShareButton", {"ShareButton", "HomeButton", "FightAgainButton", "ShareButton"}},
        {"result", "HomeButton", {"ShareButton", "HomeButton", "FightAgainButton", "HomeButton"}},
};

}  // namespace

// Walks through the screens in one run, opening each panel the way a player reaches it. The order
// matters: the keys and credits panels are opened from the settings, which must be showing again
// before the next one is clicked.
TEST_F(FocusTableTest, EveryControlOfEveryScreenStepsWhereTheTableSays) {
    load("mainMenu");
    check("main", kFocusTable);
    click("SettingsButton");
    check("settings", kFocusTable);
    click("SettingsKeys");
    check("keys", kFocusTable);
    // Closing the keys leads back to the settings, where SettingsCredits can be clicked.
    click("KeysDone");
    click("SettingsCredits");
    check("credits", kFocusTable);
    click("CreditsDone");
    click("SettingsDone");
    click("QuitButton");
    check("quit", kFocusTable);
    // The quit dialog is left open, because loading another scene replaces the main screen and its
    // panels with it.
    load("privacyScene");
    check("privacy", kFocusTable);
    load("charSelect");
    press(rb::Key::Space);  // the controls card
    check("charSelect", kFocusTable);
    // The bout must be requested before fightScene is loaded, as the scene starts with the
    // fighters and the state that were asked for.
    DirectStart::request(session, "Emmerich", "Marisol", "TEXAS");
    load("fightScene");
    auto* director = engine.scene()->find("GameController")->getComponent<ControllerScript>();
    // Runs the opening until the bout's canvas is on. The limit of 1200 frames keeps a bout that
    // never begins from hanging the test.
    for (int f = 0; f < 1200 && !director->mainCanvas->enabled(); ++f) engine.frame(rbtest::kFrame);
    EXPECT_TRUE(controls().empty()) << "the bout's keys are its own";
    press(rb::Key::Escape);
    check("pause", kFocusTable);
    // The second Escape ends the pause, so the result comes up over a running bout.
    press(rb::Key::Escape);
    // Brings the result about at once: an empty health bar and a direct call to gameOver, in place
    // of fighting the bout to its end.
    director->fighter1().health = 0;
    director->gameOver();
    rbtest::runFrames(engine, 3);
    check("result", kFocusTable);
}

TEST_F(FocusTest, TheNextRunStartsOnTheFightersPickedAndTheStateFoughtForLast) {
    // The states have to be set up before stateNamed can find TEXAS among them.
    session.campaign().setupStates();
    session.campaign().currentState = session.campaign().stateNamed("TEXAS");
    load("charSelect");
    press(rb::Key::Space);  // the controls card
    ASSERT_EQ(focusedName(), "VorhausButton") << "nothing remembered yet";
    // Down goes from VorhausButton to MarisolButton and Return picks her.
    for (rb::Key k : {rb::Key::DownArrow, rb::Key::Return}) press(k);  // Marisol, the player's own
    rbtest::runFrames(engine, 20);
    // The focus stayed on MarisolButton after the first pick, so a single Down is enough to reach
    // OsgoodButton.
    for (rb::Key k : {rb::Key::DownArrow, rb::Key::Return}) press(k);  // Osgood, the opponent
    rbtest::runFrames(engine, 20);
    ASSERT_EQ(focusedName(), "PlayButton");
    // Starting the match is what records the two fighters and the state. The settings are read
    // only after it.
    press(rb::Key::Return);
    rbtest::runFrames(engine, 2);
    const rb::Settings& kept = engine.system<rb::SettingsStore>()->settings();
    EXPECT_EQ(kept.lastOwnFighter, "Marisol");
    EXPECT_EQ(kept.lastOpponent, "Osgood");
    EXPECT_EQ(kept.lastState, "TEXAS");
    {
        rb::SettingsStore store(dataDir / "last-match.json");
        // The pointer to a member says which remembered field to set, so one function serves the
        // fighters and the state alike.
        store.rememberLastMatch(&rb::Settings::lastState, "OHIO");
    }  // the game ends: what it remembered is on disk for the next run
    // A new store on the same path has only the file to go by, so OHIO here proves that it was
    // written.
    EXPECT_EQ(rb::SettingsStore(dataDir / "last-match.json").settings().lastState, "OHIO");

    // With no current state in the campaign, the map has to take its first focus from the
    // remembered TEXAS. Left set, the campaign's state would give the same answer and prove
    // nothing.
    session.campaign().currentState = nullptr;  // as at the start of a run
    load("map");
    EXPECT_EQ(engine.scene()->find("3DTouchHandler")->getComponent<TouchHandlerStateSelect>()->focusedState(), "TEXAS");
    load("charSelect");
    EXPECT_EQ(focusedName(), "MarisolButton");
    // No arrow is pressed on this visit: both picks are made with Return alone, so the fighters
    // checked at the end come from the remembered focus.
    press(rb::Key::Return);
    rbtest::runFrames(engine, 20);
    EXPECT_EQ(focusedName(), "OsgoodButton") << "the opponent picked last, after the first pick";
    press(rb::Key::Return);
    rbtest::runFrames(engine, 20);
    EXPECT_EQ(session.campaign().selectedPlayer1->prefabname, "Marisol");
    EXPECT_EQ(session.campaign().selectedPlayer2->prefabname, "Osgood");
}

// ---- the campaign map --------------------------------------------------------------------------

namespace {

class MapFocusTest : public FocusTest {
protected:
    // Looked up again on every call, because loading the map builds a new scene and a reference
    // kept from the old one would dangle.
    TouchHandlerStateSelect& picker() {
        return *engine.scene()->find("3DTouchHandler")->getComponent<TouchHandlerStateSelect>();
    }
    std::string title() { return engine.scene()->find("StateTitle")->getComponent<rb::Text>()->text; }
    // Where a tap has to land to hit the state: its centre on the map seen through the main
    // camera, with the depth dropped. The name must be one the map knows, as the optional centre
    // is read unchecked.
    rb::Vec2 onScreen(const std::string& state) {
        const auto* cam = engine.scene()->find("Main Camera")->getComponent<rb::Camera>();
        const rb::Vec3 p = cam->worldToScreenPoint(*picker().stateCentre(state), engine.screenSize());
        return {p.x, p.y};
    }
};

}  // namespace

TEST_F(MapFocusTest, TheFocusStartsInTheMiddleAndStepsToTheNeighbourThatWay) {
    struct Case {
        rb::Key key;
        const char* to;
    };
    for (const Case c : {Case{rb::Key::RightArrow, "MISSOURI"}, Case{rb::Key::LeftArrow, "COLORADO"},
                         Case{rb::Key::UpArrow, "NEBRASKA"}, Case{rb::Key::DownArrow, "OKLAHOMA"}}) {
        // The map is loaded afresh for each key, so every case starts from KANSAS and not from
        // where the last one ended.
        load("map");
        ASSERT_EQ(picker().focusedState(), "KANSAS");
        press(c.key);
        EXPECT_EQ(picker().focusedState(), c.to) << rb::keyName(c.key);
        EXPECT_EQ(title(), "Select a state!") << "a step picks nothing";
    }
}

TEST_F(MapFocusTest, TheStateFoughtForLastHasTheFocusWhenTheMapComesBack) {
    // A state made by hand with nothing but a name is enough, since the focus is found by name.
    session.campaign().currentState = std::make_shared<State>();
    session.campaign().currentState->name = "TEXAS";
    load("map");
    EXPECT_EQ(picker().focusedState(), "TEXAS");
    press(rb::Key::DownArrow);
    EXPECT_EQ(picker().focusedState(), "TEXAS") << "nothing lies that way";
}

TEST_F(MapFocusTest, EnterPicksTheFocusedStateAsATapOnItDoesAndASecondPressFights) {
    // What a pick leaves behind, held by value: the map of the tap is gone by the time the key's
    // outcome is compared with it.
    struct Outcome {
        std::string title;
        bool zoomedIn;
        rb::Vec3 target;
        bool touchSound;
        std::vector<std::string> log;
    };
    // Runs one way of picking on a fresh map. The log capture starts after the load, so only lines
    // written by the pick itself are compared.
    auto outcome = [&](auto&& pick) {
        load("map");
        rbtest::LogCapture log;
        pick();
        const auto& p = picker();
        return Outcome{title(), p.zoomedIn, p.targetPosition, p.sounds.at(2)->isPlaying(), log.lines};
    };
    // onScreen is called inside the lambda because it needs the camera of the map that outcome has
    // just loaded.
    const Outcome tapped = outcome([&] { tap(onScreen("KANSAS")); });
    // A fresh map has its focus on KANSAS, so Enter alone picks the same state as the tap.
    const Outcome keyed = outcome([&] { press(rb::Key::Return); });
    EXPECT_EQ(keyed.title, "KANSAS");
    EXPECT_EQ(keyed.title, tapped.title);
    EXPECT_TRUE(keyed.zoomedIn);
    EXPECT_EQ(keyed.zoomedIn, tapped.zoomedIn);
    // The two targets are reached by different ways, one from a point on the screen, so they are
    // compared within 0.02 and not exactly.
    EXPECT_NEAR(glm::distance(keyed.target, tapped.target), 0, 0.02f);
    EXPECT_TRUE(keyed.touchSound);
    EXPECT_EQ(keyed.touchSound, tapped.touchSound);
    EXPECT_EQ(keyed.log, tapped.log);

    // The map of the keyed pick is still loaded and zoomed in on KANSAS, so this Enter confirms it
    // and starts the fight.
    press(rb::Key::Return);
    EXPECT_EQ(engine.scene()->find("BigMessage")->getComponent<rb::Text>()->text, "Clash in KANSAS");
    // The message stands for a while before the scene changes; 40 frames cover both.
    rbtest::runFrames(engine, 40);
    EXPECT_EQ(sceneName(), "charSelect");
    ASSERT_TRUE(session.campaign().currentState);
    EXPECT_EQ(session.campaign().currentState->name, "KANSAS") << "never a random state";
}

TEST_F(MapFocusTest, ATapMovesTheFocusAndWhileZoomedInTheCameraFollowsIt) {
    load("map");
    tap(onScreen("IOWA"));
    ASSERT_EQ(picker().focusedState(), "IOWA");
    press(rb::Key::LeftArrow);  // the tap hid the focus: this key shows it
    // This second Left is the one that moves, from IOWA to NEBRASKA.
    press(rb::Key::LeftArrow);
    ASSERT_EQ(picker().focusedState(), "NEBRASKA");
    const rb::Vec3 nebraska = *picker().stateCentre("NEBRASKA");
    // The tap had aimed the camera at IOWA, so a target at the centre of NEBRASKA shows that the
    // step moved it.
    EXPECT_FLOAT_EQ(picker().targetPosition.x, nebraska.x);
    EXPECT_FLOAT_EQ(picker().targetPosition.z, nebraska.z);
    EXPECT_EQ(title(), "IOWA") << "following is not picking";
}

TEST_F(MapFocusTest, TheMarkNamesTheFocusedStateAndGoesWhileThePlayerPoints) {
    load("map");
    const auto* mark = engine.scene()->find("StateFocusMark")->getComponent<StateFocusMark>();
    EXPECT_TRUE(mark->shown());
    // The mark writes the name for reading, Kansas, while the focus itself goes by the table's
    // key, KANSAS.
    EXPECT_EQ(mark->shownName(), "Kansas");
    moveMouse({30, 30});
    EXPECT_FALSE(mark->shown());
}

TEST_F(MapFocusTest, AFullScreenAdvertisementTakesTheEnterThatClosesIt) {
    load("map");
    rb::InterstitialAd ad("focus");
    ad.loadAd({});
    rbtest::runFrames(engine, 31);  // the house advertisement loads
    ad.show();
    // Kept from before the key, so the test can tell that the Enter which closed the advertisement
    // did not also reach the map.
    const std::string before = title();
    press(rb::Key::Return);
    EXPECT_FALSE(ad.isShowing());
    EXPECT_EQ(title(), before) << "the map under it picked nothing";
    press(rb::Key::Return);
    EXPECT_EQ(title(), picker().focusedState()) << "the next Enter picks";
}

// Every state and where each arrow takes the focus from it: the nearest neighbour by border in that
// direction's cone, none leaving it where it is (Alaska and Hawaii reach across the water).
TEST_F(MapFocusTest, EveryStateStepsToItsNeighbourThatWayOrStays) {
    // As FocusRow but without a label, since all the rows belong to the one map.
    struct Row {
        const char* from;
        std::array<const char*, 4> to;  // Left, Right, Up, Down
    };
    // The names are the state table's keys and have to match letter for letter, mixed case
    // included. The size is part of the type: a row taken out without lowering the 50 leaves an
    // empty one at the end, whose null name would go to focusOn. Steps need not lead back here
    // either: Right from HAWAII reaches TEXAS, but Left from TEXAS goes to NEW-MEXICO.
    const std::array<Row, 50> table = {{
        {"ALABAMA", {"MISSISSIPPI", "GEORGIA", "TENNESSEE", "ALABAMA"}},
        {"ALASKA", {"ALASKA", "HAWAII", "CALIFORNIA", "ALASKA"}},
        {"ARIZONA", {"CALIFORNIA", "NEW-MEXICO", "UTAH", "ALASKA"}},
        {"ARKANSAS", {"OKLAHOMA", "MISSISSIPPI", "MISSOURI", "LOUISIANA"}},
        {"CALIFORNIA", {"CALIFORNIA", "ARIZONA", "NEVADA", "ALASKA"}},
        {"COLORADO", {"UTAH", "KANSAS", "WYOMING", "NEW-MEXICO"}},
        {"Connecticut", {"NEW-YORK", "Rhode-Island", "MASSACHUSETTS", "Connecticut"}},
        {"DELAWARE", {"MARYLAND", "DELAWARE", "New-Jersey", "DELAWARE"}},
        {"FLORIDA", {"ALABAMA", "FLORIDA", "GEORGIA", "FLORIDA"}},
        {"GEORGIA", {"ALABAMA", "SOUTH-CAROLINA", "TENNESSEE", "FLORIDA"}},
        {"HAWAII", {"ALASKA", "TEXAS", "ARIZONA", "HAWAII"}},
        {"IDAHO", {"OREGON", "WYOMING", "WASHINGTON", "NEVADA"}},
        {"ILLINOIS", {"MISSOURI", "INDIANA", "WISCONSIN", "ILLINOIS"}},
        {"INDIANA", {"ILLINOIS", "OHIO", "MICHIGAN", "KENTUCKY"}},
        {"IOWA", {"NEBRASKA", "ILLINOIS", "MINNESOTA", "MISSOURI"}},
        {"KANSAS", {"COLORADO", "MISSOURI", "NEBRASKA", "OKLAHOMA"}},
        {"KENTUCKY", {"MISSOURI", "WEST-VIRGINIA", "OHIO", "TENNESSEE"}},
        {"LOUISIANA", {"TEXAS", "MISSISSIPPI", "ARKANSAS", "LOUISIANA"}},
        {"MAINE", {"MAINE", "MAINE", "MAINE", "NEW-HAMPAHIRE"}},
        {"MARYLAND", {"WEST-VIRGINIA", "DELAWARE", "PENNSYLVANIA", "VIRGINIA"}},
        {"MASSACHUSETTS", {"NEW-YORK", "Rhode-Island", "NEW-HAMPAHIRE", "Connecticut"}},
        {"MINNESOTA", {"NORTH-DAKOTA", "WISCONSIN", "MINNESOTA", "IOWA"}},
        {"MISSISSIPPI", {"LOUISIANA", "ALABAMA", "TENNESSEE", "MISSISSIPPI"}},
        {"MISSOURI", {"KANSAS", "KENTUCKY", "IOWA", "ARKANSAS"}},
        {"MONTANA", {"IDAHO", "NORTH-DAKOTA", "MONTANA", "WYOMING"}},
        {"NEBRASKA", {"COLORADO", "IOWA", "SOUTH-DAKOTA", "KANSAS"}},
        {"NEVADA", {"NEVADA", "UTAH", "OREGON", "CALIFORNIA"}},
        {"NEW-HAMPAHIRE", {"NEW-HAMPAHIRE", "NEW-HAMPAHIRE", "VERMONT", "MASSACHUSETTS"}},
        {"New-Jersey", {"PENNSYLVANIA", "New-Jersey", "NEW-YORK", "DELAWARE"}},
        {"NEW-MEXICO", {"ARIZONA", "OKLAHOMA", "COLORADO", "NEW-MEXICO"}},
        {"NEW-YORK", {"NEW-YORK", "MASSACHUSETTS", "VERMONT", "New-Jersey"}},
        {"NORTH-CAROLINA", {"TENNESSEE", "NORTH-CAROLINA", "VIRGINIA", "SOUTH-CAROLINA"}},
        {"NORTH-DAKOTA", {"MONTANA", "MINNESOTA", "NORTH-DAKOTA", "SOUTH-DAKOTA"}},
        {"OHIO", {"INDIANA", "WEST-VIRGINIA", "MICHIGAN", "KENTUCKY"}},
        {"OKLAHOMA", {"NEW-MEXICO", "ARKANSAS", "KANSAS", "TEXAS"}},
        {"OREGON", {"OREGON", "IDAHO", "WASHINGTON", "NEVADA"}},
        {"PENNSYLVANIA", {"OHIO", "New-Jersey", "NEW-YORK", "MARYLAND"}},
        {"Rhode-Island", {"Connecticut", "Rhode-Island", "Rhode-Island", "Rhode-Island"}},
        {"SOUTH-CAROLINA", {"GEORGIA", "SOUTH-CAROLINA", "NORTH-CAROLINA", "SOUTH-CAROLINA"}},
        {"SOUTH-DAKOTA", {"WYOMING", "MINNESOTA", "NORTH-DAKOTA", "NEBRASKA"}},
        {"TENNESSEE", {"ARKANSAS", "NORTH-CAROLINA", "KENTUCKY", "ALABAMA"}},
        {"TEXAS", {"NEW-MEXICO", "LOUISIANA", "OKLAHOMA", "TEXAS"}},
        {"MICHIGAN", {"WISCONSIN", "MICHIGAN", "MICHIGAN", "INDIANA"}},
        {"UTAH", {"NEVADA", "COLORADO", "IDAHO", "ARIZONA"}},
        {"VERMONT", {"VERMONT", "VERMONT", "VERMONT", "MASSACHUSETTS"}},
        {"VIRGINIA", {"WEST-VIRGINIA", "VIRGINIA", "MARYLAND", "NORTH-CAROLINA"}},
        {"WASHINGTON", {"WASHINGTON", "WASHINGTON", "WASHINGTON", "OREGON"}},
        {"WEST-VIRGINIA", {"KENTUCKY", "VIRGINIA", "PENNSYLVANIA", "WEST-VIRGINIA"}},
        {"WISCONSIN", {"MINNESOTA", "MICHIGAN", "WISCONSIN", "ILLINOIS"}},
        {"WYOMING", {"IDAHO", "SOUTH-DAKOTA", "MONTANA", "COLORADO"}},
    }};
    load("map");
    // One loaded map serves all 200 presses, because an arrow moves the focus and picks nothing.
    for (const Row& r : table)
        for (std::size_t d = 0; d < kArrows.size(); ++d) {
            // Sets the start anew for every arrow, so the rows do not depend on one another or on
            // their order.
            picker().focusOn(r.from);
            press(kArrows[d]);
            EXPECT_EQ(picker().focusedState(), r.to[d]) << rb::keyName(kArrows[d]) << " from " << r.from;
        }
}
