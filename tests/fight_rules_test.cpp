// Fight rules over many seeded draws: the damage, score and confidence tables of blows and spells
// at strength 1.0 and 1.4, the computer's cool-downs, and held buttons with their tie-breaks.
#include <gtest/gtest.h>

#include <set>

#include "FightRig.h"
#include "platform/core/Random.h"

using rbtest::FightRig;
using rbtest::LogCapture;

namespace {

constexpr int kDraws = 400;  // enough seeded contacts to see every value of a table

enum class Contact { Head, Body, Spell };

// What one kind of contact can do, over all its draws, from confidences 0 (attacker or caster)
// and 50 (the fighter that takes it).
struct HitTable {
    Contact contact;
    float factor;
    std::set<int> damage;
    int scorePerDamage;
    std::set<int> takerConfidence;   // the struck fighter's, from 50
    std::set<int> dealerConfidence;  // the attacker's or caster's, from 0
};

std::set<int> range(int from, int to) {
    std::set<int> s;
    for (int i = from; i <= to; ++i) s.insert(i);
    return s;
}

const std::set<int> kGain14 = {21, 22, 23, 25, 26, 28, 29, 30, 32, 33};

const HitTable kTables[] = {
    {Contact::Head, 1.0f, range(7, 13), 23, range(26, 35), range(15, 24)},
    {Contact::Body, 1.0f, range(5, 9), 15, range(26, 35), range(15, 24)},
    {Contact::Spell, 1.0f, range(20, 24), 25, range(21, 25), range(15, 24)},
    // The head blow truncates after subtracting (50 - 22.4 leaves 27), the body blow before (28).
    {Contact::Head, 1.4f, {9, 11, 12, 14, 15, 16, 18}, 23, {29, 27, 26, 24, 23, 22, 20, 19, 17, 16}, kGain14},
    {Contact::Body, 1.4f, {7, 8, 9, 11, 12}, 15, {29, 28, 27, 25, 24, 22, 21, 20, 18, 17}, kGain14},
    {Contact::Spell, 1.4f, {28, 29, 30, 32, 33}, 25, {15, 14, 13, 11, 10}, kGain14},
};

// Fighter 1 deals the contact to fighter 2: a punch at its neck or spine, or its spell reaching it.
void deal(FightRig& rig, Contact contact, rb::Collider& neck, rb::Collider& spine, rb::Collider& orb) {
    if (contact == Contact::Spell) {
        orb.setEnabled(true);
        rig.two().onTriggerEnter(orb);
        return;
    }
    rig.one().setFlags(ActionFlag::fisting, true);
    rig.one().onTriggerEnter(contact == Contact::Head ? neck : spine);
}

}  // namespace

TEST(FightRules, DamageScoreAndConfidenceTablesAtBothStrengths) {
    for (const HitTable& t : kTables) {
        FightRig rig;
        rb::Collider& neck = *ControllerScript::FindDeepChild(*rig.director->player2, "Neck")->getComponent<rb::Collider>();
        rb::Collider& spine = *ControllerScript::FindDeepChild(*rig.director->player2, "Spine")->getComponent<rb::Collider>();
        rb::Collider& orb = rig.engine.scene()->createObject("MagicSpell(Clone)").addComponent<rb::Collider>();
        rig.one().scoreFactor = t.factor;
        rb::Random::seed(11);
        std::set<int> damage, taker, dealer;
        for (int i = 0; i < kDraws; ++i) {
            rig.two().idle();
            rig.two().setFlags(ActionFlag::idling, false);  // a fresh target: no reaction running
            rig.two().health = 100;
            rig.two().confidence = 50;
            rig.one().confidence = 0;
            rig.one().score = 0;
            deal(rig, t.contact, neck, spine, orb);
            const int d = 100 - rig.two().health;
            damage.insert(d);
            taker.insert(rig.two().confidence);
            dealer.insert(rig.one().confidence);
            ASSERT_EQ(rig.one().score, t.scorePerDamage * d) << "factor " << t.factor;
        }
        const auto kind = static_cast<int>(t.contact);
        EXPECT_EQ(damage, t.damage) << "contact " << kind << " factor " << t.factor;
        EXPECT_EQ(taker, t.takerConfidence) << "contact " << kind << " factor " << t.factor;
        EXPECT_EQ(dealer, t.dealerConfidence) << "contact " << kind << " factor " << t.factor;
    }
}

TEST(FightRules, ComputersCoolDownsCountFromItsLastActionOfThatKind) {
    constexpr float kNow = 100.0f;
    constexpr float kRecent = 0.5f;  // the other kinds acted this long ago: not ready
    constexpr int kSeeds = 60;
    struct Case {
        const char* kind;
        void (PlayerScript::*act)();
        ActionFlag::Mask flag;
        float lower, upper;  // seconds: the threshold's draw
    };
    const Case cases[] = {{"fist", &PlayerScript::fist, ActionFlag::fisting, 3, 5},
                          {"kick", &PlayerScript::kick, ActionFlag::kicking, 4, 5},
                          {"jump", &PlayerScript::jump, ActionFlag::jumping, 5, 7},
                          {"block", &PlayerScript::block, ActionFlag::blocking, 6, 9}};
    const auto actsAfter = [&](const Case& c, float since, std::uint32_t seed) {
        FightRig rig;
        rig.placeAt(0, 1);  // near enough that the computer does not step in
        rig.one().mystate = PlayerScript::PLAYER_STATE_PLAYING;
        PlayerScript& ai = rig.two();
        rig.setTime(kNow - since);
        (ai.*c.act)();
        rig.setTime(kNow - kRecent);
        for (const Case& other : cases)
            if (other.act != c.act) (ai.*other.act)();
        ai.idle();
        rig.one().setFlags(ActionFlag::fisting, true);  // the computer blocks only against a blow
        rig.setTime(kNow);
        rb::Random::seed(seed);
        ai.update();
        return ai.any(c.flag);
    };
    for (const Case& c : cases) {
        int never = 0, always = 0, between = 0;
        for (std::uint32_t seed = 1; seed <= kSeeds; ++seed) {
            never += actsAfter(c, c.lower, seed);
            always += actsAfter(c, c.upper + 0.01f, seed);
            between += actsAfter(c, (c.lower + c.upper) / 2, seed);
        }
        EXPECT_EQ(never, 0) << c.kind;
        EXPECT_EQ(always, kSeeds) << c.kind;
        EXPECT_GT(between, 0) << c.kind;
        EXPECT_LT(between, kSeeds) << c.kind;
    }
}

TEST(FightRules, ComputersFirstDecisionIsAPunch) {
    FightRig rig;
    rig.placeAt(0, 3);  // far enough to step in: the punch replaces the step
    rig.one().mystate = PlayerScript::PLAYER_STATE_PLAYING;
    rig.setTime(10);
    LogCapture log;
    rig.two().update();
    EXPECT_TRUE(log.contains("AI FIST"));
    EXPECT_TRUE(rig.two().any(ActionFlag::fisting));
    EXPECT_FALSE(rig.two().any(ActionFlag::movingforward));
}

TEST(FightRules, HeldButtonsAndKeysOfOneTickActInOrderAndTheLastWins) {
    struct Case {
        std::vector<const char*> buttons;
        std::vector<rb::Key> keys;
        int ticks;
        ActionFlag::Mask runs;   // the flag of the action that runs
        ActionFlag::Mask also;   // a second action running alongside, or 0
        int fists, kicks, blocks;   // counters after all ticks
    };
    const Case cases[] = {
        {{"fist"}, {}, 1, ActionFlag::fisting, 0, 1, 0, 0},
        {{"fist", "kick"}, {}, 3, ActionFlag::kicking, 0, 3, 3, 0},
        {{"fist", "kick", "block"}, {}, 1, ActionFlag::blocking, 0, 1, 1, 1},
        {{"block"}, {rb::Key::S}, 1, ActionFlag::kicking, 0, 0, 1, 1},
        {{"kick"}, {rb::Key::A}, 1, ActionFlag::fisting, 0, 1, 1, 0},
        {{"fist"}, {rb::Key::UpArrow}, 1, ActionFlag::fisting, ActionFlag::jumping, 1, 0, 0},
    };
    for (const Case& c : cases) {
        FightRig rig;
        rig.placeAt(-1, 1);
        PlayerScript& p = rig.one();
        p.mystate = PlayerScript::PLAYER_STATE_PLAYING;
        rb::Input& in = rig.engine.input();
        for (const char* b : c.buttons) in.setButton(b, true);
        for (int tick = 0; tick < c.ticks; ++tick) {
            for (rb::Key k : c.keys) in.setKey(k, tick == 0);
            rig.setTime(10.0f + 0.01f * static_cast<float>(tick));
            p.update();
        }
        const std::string label = std::string(c.buttons.front()) + " +" + std::to_string(c.keys.size());
        EXPECT_TRUE(p.any(c.runs)) << label;
        for (ActionFlag::Mask f : {ActionFlag::fisting, ActionFlag::kicking, ActionFlag::blocking})
            if (f != c.runs && f != c.also) {
                EXPECT_FALSE(p.any(f)) << label;
            }
        if (c.also) {
            EXPECT_TRUE(p.any(c.also)) << label;
        }
        EXPECT_EQ(p.fists, c.fists) << label;
        EXPECT_EQ(p.kicks, c.kicks) << label;
        EXPECT_EQ(p.blocks, c.blocks) << label;
    }
}
