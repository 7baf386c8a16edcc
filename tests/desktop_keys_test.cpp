// The bout's keys the player binds in the settings: one key an action (a taken key swaps, the
// game's own keys are refused), kept in settings.json where a damaged set falls back whole, bound
// on the keys panel by pressing a button and then a key, and read by the controls card, the
// bout's button captions and the fighter itself.
#include <gtest/gtest.h>

#include <fstream>

#include "GameFixture.h"
#include "fight/ControllerScript.h"
#include "fight/DirectStart.h"
#include "fight/PlayerScript.h"
#include "screens/shared/ControlsCardScript.h"
#include "screens/settings/KeysPanelScript.h"
#include "platform/core/GameObject.h"
#include "platform/input/KeyBindings.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"

using rb::BoundAction;
using rb::Key;

// Each case starts from a default set, so none builds on the one before. By default Fist is on A
// and Kick on S, which is why giving S to Fist hands A to Kick, while giving Fist its own A counts
// as bound with nobody swapped.
TEST(KeyBindings, AKeyIsBoundOnceATakenOneSwapsAndTheGamesOwnAreRefused) {
    struct Case {
        BoundAction action;
        Key key;
        bool bound;
        std::optional<BoundAction> swapped;
        const char* said;
    };
    for (const Case c : {Case{BoundAction::Fist, Key::J, true, std::nullopt, "Fist is now J."},
                         Case{BoundAction::Fist, Key::S, true, BoundAction::Kick, "Fist is now S. Kick took A."},
                         Case{BoundAction::Jump, Key::Space, true, std::nullopt, "Jump is now Space."},
                         Case{BoundAction::Fist, Key::A, true, std::nullopt, "Fist is now A."},  // its own key
                         Case{BoundAction::Spell, Key::Return, false, std::nullopt, "Enter is the game's own key: pick another."},
                         Case{BoundAction::Kick, Key::Escape, false, std::nullopt, "Esc is the game's own key: pick another."},
                         Case{BoundAction::Block, Key::P, false, std::nullopt, "P is the game's own key: pick another."}}) {
        rb::KeyBindings keys;
        const rb::KeyBindings before = keys;
        // The sentence is made from the set after the bind together with the outcome, so a swap is
        // described with the keys as they now stand.
        const rb::KeyBindings::Outcome o = keys.bind(c.action, c.key);
        EXPECT_EQ(o.bound, c.bound) << c.said;
        EXPECT_EQ(o.swappedWith, c.swapped) << c.said;
        EXPECT_EQ(rb::KeyBindings::describe(c.action, c.key, o, keys), c.said);
        EXPECT_TRUE(keys.valid()) << c.said;
        // A refusal is compared against the whole copy taken before the bind, so a refused key
        // that moved some other action would fail too.
        if (c.bound) EXPECT_EQ(keys[c.action], c.key);
        else EXPECT_EQ(keys, before);
    }
}

// Two kinds of damage are told apart. An unknown key name or action is skipped alone, so J still
// reaches Fist. A set that ends up with a doubled or reserved key, or that is no object at all, is
// dropped whole: with only Fist on S, Kick's default S makes the double, and both return to A and
// S.
TEST(KeyBindings, ADamagedSetInTheSettingsFallsBackToTheDefaultsWhole) {
    const auto file = std::filesystem::temp_directory_path() / ("rb-keys-" + std::to_string(::getpid()) + ".json");
    struct Case {
        const char* keys;
        Key fist, kick;
    };
    for (const Case c : {Case{R"({"fist": "J", "kick": "K"})", Key::J, Key::K},
                         Case{R"({"fist": "J", "kick": "NoSuchKey", "dance": "X"})", Key::J, Key::S},  // alone
                         Case{R"({"fist": "S"})", Key::A, Key::S},          // S twice: the defaults
                         Case{R"({"fist": "Escape"})", Key::A, Key::S},     // reserved
                         Case{R"("A")", Key::A, Key::S}}) {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the store reads it. Opening it again replaces the previous case's text. The
        // volume stands beside the keys to show that bad keys leave the other settings alone.
        std::ofstream(file) << R"({"musicVolume": 30, "keys": )" << c.keys << "}";
        const rb::Settings s = rb::SettingsStore(file).settings();
        EXPECT_EQ(s.keys[BoundAction::Fist], c.fist) << c.keys;
        EXPECT_EQ(s.keys[BoundAction::Kick], c.kick) << c.keys;
        EXPECT_EQ(s.musicVolume, 30) << c.keys;
    }
    std::filesystem::remove(file);
}

namespace {

class KeysPanelTest : public rbtest::GameTest {
protected:
    // The named object must be in the scene and carry a Text, as neither pointer is checked here.
    rb::Text& text(const char* name) const { return *engine.scene()->find(name)->getComponent<rb::Text>(); }
    // A button's caption is the Text on its first child, not on the button itself.
    rb::Text& label(const char* button) const {
        return *engine.scene()->find(button)->children().front()->getComponent<rb::Text>();
    }
    // The frame after the click lets its effect show before the caller's next check. The assertion
    // leaves only this helper, so the test that called it carries on after a failed click.
    void click(const char* name) {
        ASSERT_TRUE(engine.system<rb::UiSystem>()->clickByName(*engine.scene(), name)) << name;
        engine.frame(rbtest::kFrame);
    }
    void openKeys() {
        ASSERT_TRUE(engine.loadSceneNow("mainMenu"));
        engine.frame(rbtest::kFrame);
        click("SettingsButton");
        click("SettingsKeys");
    }
    // Read from the settings store, not from the panel, so the checks see what was kept and not
    // merely what is displayed.
    rb::KeyBindings keys() const { return rb::settingsStore()->settings().keys; }
};

}  // namespace

// The first click makes the button listen, and the next key press is its answer. Kick's caption is
// checked as well, since a swap has to redraw a button nobody clicked.
TEST_F(KeysPanelTest, AButtonThenAKeyBindsItEscKeepsTheOldOneAndTheGamesOwnWait) {
    openKeys();
    EXPECT_EQ(label("KeyFistButton").text, "A");
    click("KeyFistButton");
    EXPECT_EQ(label("KeyFistButton").text, "Press a key");
    press(Key::S);
    EXPECT_EQ(keys()[BoundAction::Fist], Key::S);
    EXPECT_EQ(keys()[BoundAction::Kick], Key::A);
    EXPECT_EQ(text("KeysNotice").text, "Fist is now S. Kick took A.");
    EXPECT_EQ(label("KeyKickButton").text, "A");

    // A refused key leaves the button listening, so the first Esc only ends the wait and the
    // second one closes the panel. The order of these presses matters: without the pending wait,
    // the first Esc would already be the closing one.
    click("KeySpellButton");
    press(Key::Return);  // refused; Enter presses no button while the panel listens
    EXPECT_EQ(text("KeysNotice").text, "Enter is the game's own key: pick another.");
    EXPECT_EQ(label("KeySpellButton").text, "Press a key");
    press(Key::Escape);  // keeps F, and the panel stays open
    EXPECT_EQ(keys()[BoundAction::Spell], Key::F);
    EXPECT_EQ(text("KeysNotice").text, "Spell keeps F.");
    rb::GameObject* panel = engine.scene()->find("KeysCanvas");  // found while shown
    ASSERT_NE(panel, nullptr);
    press(Key::Escape);  // now it closes, back to the settings
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_NE(engine.scene()->find("SettingsCanvas"), nullptr);

    // Fist and Kick are still swapped from the steps above, so the defaults have something to undo
    // here.
    click("SettingsKeys");
    click("KeysDefault");
    EXPECT_EQ(keys(), rb::KeyBindings{});
}

TEST_F(KeysPanelTest, TheBoundKeysReachTheCardTheCaptionsAndTheFighter) {
    // This is a copy, so the four binds reach the game only through the change() call, made before
    // the fight scene loads.
    rb::Settings s = rb::settingsStore()->settings();
    s.keys.bind(BoundAction::Fist, Key::J);
    s.keys.bind(BoundAction::Left, Key::H);
    s.keys.bind(BoundAction::Right, Key::L);
    s.keys.bind(BoundAction::Jump, Key::K);
    rb::settingsStore()->change(s);
    DirectStart::request(session, "Emmerich", "Marisol", "TEXAS");
    ASSERT_TRUE(engine.loadSceneNow("fightScene"));
    auto* director = engine.scene()->find("GameController")->getComponent<ControllerScript>();
    // The bout's canvas comes on some frames after the load. The cap of 1200 frames keeps a bout
    // that never starts from hanging the test.
    for (int f = 0; f < 1200 && !director->mainCanvas->enabled(); ++f) engine.frame(rbtest::kFrame);
    EXPECT_EQ(text("FistButtonHint").text, "key J");
    EXPECT_EQ(text("JoystickHint").text, "H / L: move, K: jump");
    auto* card = engine.scene()->find("ControlsCard")->getComponent<ControlsCardScript>();
    card->showControls();
    engine.frame(rbtest::kFrame);
    EXPECT_EQ(text("Cell1_1").text, "H / L");  // the card's Move row
    EXPECT_EQ(text("Cell3_1").text, "J");      // Fist
    card->hideControls();
    // The old key goes first: after J the fighter would already be punching, and the check on A
    // could tell nothing.
    press(Key::A);
    EXPECT_FALSE(director->fighter1().isFisting()) << "A no longer punches";
    press(Key::J);
    EXPECT_TRUE(director->fighter1().isFisting());
}
