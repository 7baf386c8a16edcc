// The fighter step as data in, data out: an action on a state returns the new state and the
// events the fighter plays; a fighter's whole state reads as one value; command sources return
// commands (the classic computer's eight decisions in their order, the player's controls and a
// bot's keys through the same rules).
#include <gtest/gtest.h>

#include "FightRig.h"
#include "fight/BotSource.h"
#include "fight/ClassicComputer.h"
#include "fight/FighterActions.h"
#include "fight/PlayerInput.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"

using rbtest::FightRig;
using K = FighterEvent::Kind;

namespace {

std::vector<K> kinds(const FighterEvents& events) {
    std::vector<K> out;
    for (const FighterEvent& e : events) out.push_back(e.kind);
    return out;
}

BoutView viewAt(float ownX, float otherX) {
    BoutView v;
    v.self.position = {ownX, 0, 0};
    v.other.position = {otherX, 0, 0};
    v.distance = std::fabs(otherX - ownX);
    v.now = 10;
    v.frameTime = 1.0f / 60;
    return v;
}

}  // namespace

TEST(FightStep, AnActionChangesTheStateAndReturnsTheEventsToPlay) {
    rb::Random::seed(3);
    FighterState s;
    s.setFlags(ActionFlag::idling | ActionFlag::jumping | ActionFlag::bouncing, true);
    const ActionOutcome punch = FighterActions::perform(s, Action::Fist, {12.5f, 1.4f, "One"});
    ASSERT_TRUE(punch.ran);
    // One variant at once, a blend into a second, the punch's sound, then its log line.
    EXPECT_EQ(kinds(punch.events), (std::vector<K>{K::Play, K::CrossFade, K::Sound, K::Log}));
    EXPECT_EQ(punch.events[0].text.rfind("fist ", 0), 0u);
    EXPECT_FLOAT_EQ(punch.events[1].seconds, 0.1f);
    EXPECT_EQ(punch.events[2].sound, SoundKind::Fist);
    EXPECT_EQ(punch.events[3].text, "Fist 8");
    EXPECT_EQ(s.flags, ActionFlag::fisting | ActionFlag::jumping | ActionFlag::bouncing);  // the jump and the bounce go on
    EXPECT_EQ(s.fists, 1);
    EXPECT_FLOAT_EQ(s.timeSinceLastFist, 12.5f);

    // A refused action leaves the state as it was; a step forward still announces itself.
    const FighterState before = s;
    EXPECT_FALSE(FighterActions::perform(s, Action::Fist, {13, 1.4f, "One"}).ran);
    EXPECT_EQ(s, before);
    s.setFlags(ActionFlag::movingforward, true);
    const ActionOutcome step = FighterActions::perform(s, Action::Forward, {13, 1.4f, "One"});
    EXPECT_FALSE(step.ran);
    EXPECT_EQ(kinds(step.events), std::vector<K>{K::Log});

    // A spell's cast, its scene sound and its cost; the dying's line names the fighter.
    FighterState caster;
    caster.confidence = 100;
    const ActionOutcome cast = FighterActions::perform(caster, Action::Spell, {14, 3, "One"});
    EXPECT_EQ(kinds(cast.events), (std::vector<K>{K::CastSpell, K::SceneSound, K::Log, K::CrossFade}));
    EXPECT_EQ(cast.events[1].index, SceneSound::kSpellCast);
    EXPECT_EQ(caster.confidence, 60);
    const ActionOutcome down = FighterActions::perform(caster, Action::Die, {15, 3, "One(Clone)"});
    EXPECT_EQ(down.events.front().text, "One(Clone)**********DIE CALLED");
}

TEST(FightStep, AFightersWholeStateReadsAsOneValue) {
    FightRig rig;
    PlayerScript& p = rig.one();
    const FighterState before = p.state();
    p.health = 62;
    p.confidence = 35;
    p.fist();
    const FighterState after = p.state();
    EXPECT_NE(after, before);
    EXPECT_EQ(after.health, 62);
    EXPECT_EQ(after.confidence, 35);
    EXPECT_TRUE(after.isFisting());
    EXPECT_EQ(after.fists, 1);
    // What a command source is given of it: the state and where it stands.
    rig.placeAt(-1.25f, 1);
    EXPECT_EQ(p.view().state, after);
    EXPECT_FLOAT_EQ(p.view().position.x, -1.25f);
    EXPECT_EQ(p.view().facing, 1);
}

TEST(FightStep, TheClassicComputerDecidesItsEightStepsAsOrdersInTheirTurn) {
    ClassicComputer classic;
    BoutView v = viewAt(2, -1);  // to the player's right, farther than 1.5 m
    v.self.state.setFlags(ActionFlag::movingforward, true);
    const FighterCommand c = classic.decide(v);
    EXPECT_EQ(c.runOuts, RunOutRules::Computer);
    ASSERT_EQ(c.orders.size(), 7u);  // no spell below full confidence: its cool-down is not even drawn
    EXPECT_EQ(c.orders[0].kind, Order::Kind::Push);
    EXPECT_FLOAT_EQ(c.orders[0].force.x, -500.0f / 60);  // towards the player
    const Action order[] = {Action::Idle, Action::Forward, Action::Fist, Action::Kick, Action::Jump, Action::Block};
    for (std::size_t i = 0; i < std::size(order); ++i) EXPECT_EQ(c.orders[i + 1].action, order[i]) << i;
    EXPECT_EQ(c.orders[3].cooldown, (FightRules::Cooldown{3, 5}));
    EXPECT_STREQ(c.orders[3].announce, "AI FIST");
    EXPECT_FALSE(c.orders[6].allowed);  // the block's cool-down is drawn, but the player is not striking
    v.other.state.setFlags(ActionFlag::kicking, true);
    v.self.state.confidence = 100;
    const FighterCommand full = classic.decide(v);
    EXPECT_TRUE(full.orders[6].allowed);
    EXPECT_EQ(full.orders.back().action, Action::Spell);
    EXPECT_EQ(full.orders.back().cooldown, (FightRules::Cooldown{3, 7}));
}

TEST(FightStep, ABotsKeysGiveTheCommandTheSameKeysOnAKeyboardGive) {
    rb::Input in;
    in.setKey(rb::Key::RightArrow, true);
    in.setKey(rb::Key::D, true);
    in.setKey(rb::Key::UpArrow, true);
    const BoutView v = viewAt(-1, 1);
    const FighterCommand keyboard = PlayerInput::commandOf(PlayerInput::read(in), v);
    const std::optional<unsigned> keys = BotSource::keysOf(R"({"keys":["Right","D","Up"]})");
    ASSERT_TRUE(keys);
    EXPECT_EQ(PlayerInput::commandOf(BotSource::controlsOf(*keys, 0), v), keyboard);
    EXPECT_EQ(keyboard.orders.front().action, Action::Jump);
    EXPECT_EQ(keyboard.orders[1].action, Action::Forward);  // right is towards the other fighter
    EXPECT_TRUE(keyboard.holdGuard);
    // Held on: the key is no longer pressed, as on the keyboard at the next frame.
    in.endFrame();
    EXPECT_EQ(PlayerInput::commandOf(BotSource::controlsOf(*keys, *keys), v), PlayerInput::commandOf(PlayerInput::read(in), v));
}
