// The round clock of Tough and Champion: 99 seconds of play, shown at the top centre, paused with
// the bout; at zero the fighter with less health goes down as at a knock-out, the player's at
// equal health, with the same end of the bout. Classic has no clock.
#include <gtest/gtest.h>

#include "ArenaBout.h"
#include "fight/RoundClock.h"

using rbtest::ArenaBout;

namespace {

ArenaBout::Setup stateFight(const char* difficulty) {
    ArenaBout::Setup s = ArenaBout::Setup::of(difficulty, "Emmerich", "Osgood", 4);
    s.state = "OHIO";
    return s;
}

// The player holds the block button from the start: nothing lands on either side.
struct GuardedBout : ArenaBout {
    explicit GuardedBout(const char* difficulty) : ArenaBout(stateFight(difficulty)) {
        input().setButton("block", true);
    }
    std::string clockText() const { return director->roundClockText ? director->roundClockText->text : ""; }
};

}  // namespace

TEST(FightRoundClock, CountsNinetyNineSecondsOfPlayOnly) {
    GuardedBout bout("tough");
    ASSERT_NE(bout.director->roundClock(), nullptr);
    ASSERT_NE(bout.director->roundClockText, nullptr);
    bout.frames(60);  // the opening taunt does not count
    EXPECT_FLOAT_EQ(bout.director->roundClock()->remaining(), 99.0f);
    EXPECT_EQ(bout.clockText(), "99");
    ASSERT_TRUE(bout.untilTheFightBegins());
    bout.frames(600);
    EXPECT_NEAR(bout.director->roundClock()->remaining(), 89.0f, 0.05f);
    EXPECT_EQ(bout.clockText(), std::to_string(bout.director->roundClock()->shown()));
    bout.director->pauseGame();
    bout.frames(300);  // paused with the bout
    EXPECT_NEAR(bout.director->roundClock()->remaining(), 89.0f, 0.05f);
    bout.director->unPauseGame();
    rbtest::LogCapture log;
    const float resumed = bout.engine.time().levelTime;
    ASSERT_TRUE(bout.untilOver(120));
    EXPECT_TRUE(bout.director->endedByClock());
    EXPECT_EQ(bout.clockText(), "0");
    // 89 s of play were left; the result comes once the fall has played out.
    EXPECT_GT(bout.engine.time().levelTime - resumed, 89.0f);
    EXPECT_LT(bout.engine.time().levelTime - resumed, 89.0f + 4.0f);
    // At equal health the computer wins: the player went down, and the bout ended as any other.
    EXPECT_EQ(bout.one().health, 0);
    EXPECT_EQ(bout.director->gameoverTitleText->text, "You Lose!");
    EXPECT_TRUE(log.contains("**** Time up: Emmerich(Clone) goes down"));
    EXPECT_EQ(log.count("GAMEOVER CALLED**********"), 1);
    EXPECT_EQ(bout.session().campaign().stateNamed("OHIO")->republicanCount, 1);  // the point, as the Parts give it
    EXPECT_TRUE(bout.director->reportStarted());
}

TEST(FightRoundClock, AtZeroTheFighterWithLessHealthGoesDown) {
    GuardedBout bout("champion");
    ASSERT_TRUE(bout.untilTheFightBegins());
    while (bout.director->roundClock()->remaining() > 1 && !bout.over()) bout.frame();
    bout.two().health = bout.one().health - 1;  // the computer is one behind
    ASSERT_TRUE(bout.untilOver(10));
    EXPECT_TRUE(bout.director->endedByClock());
    EXPECT_EQ(bout.two().health, 0);
    EXPECT_GT(bout.one().health, 0);
    EXPECT_EQ(bout.director->gameoverTitleText->text, "You Win!");
}

TEST(FightRoundClock, TheClassicBoutHasNone) {
    GuardedBout bout("classic");
    EXPECT_EQ(bout.director->roundClock(), nullptr);
    EXPECT_EQ(bout.director->roundClockText, nullptr);
    EXPECT_EQ(bout.engine.scene()->find("RoundClock"), nullptr);
    EXPECT_FALSE(bout.director->endedByClock());
}

TEST(FightRoundClock, ShowsWholeSecondsRoundedUp) {
    RoundClock clock(99);
    EXPECT_EQ(clock.shown(), 99);
    clock.run(0.01f);
    EXPECT_EQ(clock.shown(), 99);
    clock.run(0.99f);
    EXPECT_EQ(clock.shown(), 98);
    clock.run(200);
    EXPECT_TRUE(clock.ranOut());
    EXPECT_EQ(clock.shown(), 0);
}
