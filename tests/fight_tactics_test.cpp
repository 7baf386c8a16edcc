// How the harder computers fight, intent by intent, from what they see: they close in, guard a
// blow that can still land and nothing else, answer a missed blow, never stand off a guard or an
// idle player for long, guard against a fighter in the air, and cast when full.
#include <gtest/gtest.h>

#include "fight/Tactics.h"

namespace {

constexpr float kStep = 1.0f / 60;

// A style without chance: every blow guarded, every opening taken, every blow covered.
TacticsStyle sure() {
    TacticsStyle s = TacticsStyle::champion();
    s.guardChance = 1;
    s.punishChance = 1;
    s.coverChance = 1;
    return s;
}

FighterSight at(float x) {
    FighterSight s;
    s.x = x;
    return s;
}

FighterSight striking(float x, float since, bool kick = false) {
    FighterSight s = at(x);
    (kick ? s.kicking : s.fisting) = true;
    s.blowStart = since;
    return s;
}

bool strikes(Intent i) { return i == Intent::Punch || i == Intent::Kick; }

}  // namespace

TEST(FightTactics, ItClosesInOnAPlayerStandingOff) {
    Tactics t(sure(), 1);
    EXPECT_EQ(t.decide(at(2), at(-2), 10), Intent::Approach);
    EXPECT_EQ(t.decide(at(0.5f), at(-2.5f), 10.1f), Intent::Approach);
}

TEST(FightTactics, ItGuardsABlowOnlyWhileItCanStillLand) {
    Tactics t(sure(), 1);
    EXPECT_EQ(t.decide(at(1.3f), striking(0, 9.8f), 10), Intent::Guard);  // 0.2 s old, in reach
    Tactics late(sure(), 1);
    EXPECT_NE(late.decide(at(1.3f), striking(0, 9.4f), 10), Intent::Guard);  // 0.6 s old: spent
    Tactics far(sure(), 1);
    EXPECT_NE(far.decide(at(2.2f), striking(0, 9.8f), 10), Intent::Guard);  // a punch from 2.2 m misses
    Tactics kicked(sure(), 1);
    EXPECT_EQ(kicked.decide(at(2.2f), striking(0, 9.8f, true), 10), Intent::Guard);  // a kick reaches
}

TEST(FightTactics, BlowsReplacedBeforeTheyCouldLandAreNoThreat) {
    // Fist and kick alternating every few steps: none of them ever lands.
    Tactics t(sure(), 1);
    float now = 10;
    int guardsOnceSeen = 0, strikesMade = 0;
    for (int i = 0; i < 60; ++i, now += kStep) {
        const float started = 10 + kStep * static_cast<float>(i / 5 * 5);
        const Intent intent = t.decide(at(1.9f), striking(0, started, (i / 5) % 2 == 1), now);
        // The first blows are guarded, until two have been replaced too soon to land.
        if (i >= 10) guardsOnceSeen += intent == Intent::Guard;
        strikesMade += strikes(intent);
    }
    EXPECT_EQ(guardsOnceSeen, 0);
    EXPECT_GE(strikesMade, 1);
}

TEST(FightTactics, AMissedBlowIsAnsweredAtOnce) {
    Tactics t(sure(), 1);
    t.decide(at(2.2f), at(0), 10);  // it has just struck: nothing is ready of its own
    // The player punches from 2.2 m, out of its reach.
    EXPECT_TRUE(strikes(t.decide(at(2.2f), striking(0, 10.2f), 10.3f)));
}

TEST(FightTactics, ItNeverStandsOffAGuardOrAnIdlePlayerForLong) {
    for (const bool guarding : {true, false}) {
        Tactics t(sure(), 1);
        FighterSight foe = at(0);
        foe.blocking = guarding;
        float lastStrike = 10;
        float longest = 0;
        for (float now = 10; now < 30; now += kStep) {
            const Intent intent = t.decide(at(2.1f), foe, now);
            if (strikes(intent)) lastStrike = now;
            longest = std::max(longest, now - lastStrike);
        }
        EXPECT_LE(longest, 3.0f) << (guarding ? "guarding" : "idle");
        // A guard is kept at a kick's length, out of the punch it can drop into.
        Tactics close(sure(), 1);
        EXPECT_EQ(close.decide(at(1.2f), foe, 10), guarding ? Intent::Retreat : Intent::Kick) << guarding;
    }
}

TEST(FightTactics, AFighterInTheAirIsGuardedAgainstWhileItIsUp) {
    Tactics t(sure(), 1);
    FighterSight up = at(0);
    up.jumping = true;
    EXPECT_EQ(t.decide(at(1.6f), up, 10), Intent::Guard);
    EXPECT_EQ(t.decide(at(3.5f), up, 10.1f), Intent::Approach);  // out of its kicks' reach
}

TEST(FightTactics, AFullSpellIsCast) {
    Tactics t(sure(), 1);
    FighterSight self = at(2);
    self.confidence = 100;
    EXPECT_EQ(t.decide(self, at(0), 10), Intent::Cast);
}
