// Fighter: the flag table, refusals, kick by distance, spell cost, sound choice, facing windows,
// pause, the fighter's end of fight, the opening taunt, the jump's end, the put-back, the walk and the spell key.
#include <gtest/gtest.h>

#include <cstring>

#include "FightRig.h"
#include "platform/core/Random.h"

using rbtest::FightRig;
using rbtest::LogCapture;
using rbtest::RecordingRig;

namespace {

using Flag = ActionFlag::Mask;
// Columns: fisting kicking idling blocking dying body head forward backward taunting spelling jumping winning.
const Flag kFlags[] = {ActionFlag::fisting,        ActionFlag::kicking,       ActionFlag::idling,
                          ActionFlag::blocking,       ActionFlag::dying,         ActionFlag::beinghitonbody,
                          ActionFlag::beinghitonhead, ActionFlag::movingforward, ActionFlag::movingbackward,
                          ActionFlag::taunting,       ActionFlag::spelling,      ActionFlag::jumping,
                          ActionFlag::winning};
// Index of winning in kFlags, the last of the 13 columns. It must move if the order of kFlags
// changes, as must the effect strings and the other column numbers.
constexpr int kWinning = 12;

// One row for each operation of the fighter. Effect strings and refusal lists both count columns
// in the order of kFlags, so the three must be changed together.
struct Op {
    const char* name;
    void (PlayerScript::*call)();
    const char* effect;           // per column: s set, c clear, - unchanged
    std::vector<int> refusedBy;   // columns whose flag makes the operation do nothing
};

// Reading a row: fist sets column 0, clears columns 1 to 9 and leaves spelling, jumping and
// winning as they were; it is refused while the fighter is already fisting or winning. Jump leaves
// fisting alone, so a punch can run on through a jump. An empty list, as for taunt or the two
// hits, means no flag refuses the operation.
const std::vector<Op> kOps = {
    {"idle", &PlayerScript::idle, "ccsccccccccc-", {2, kWinning}},
    {"forward", &PlayerScript::forward, "cccccccscc---", {7}},
    {"backward", &PlayerScript::backward, "ccccccccsc---", {8}},
    {"fist", &PlayerScript::fist, "sccccccccc---", {0, kWinning}},
    {"kick", &PlayerScript::kick, "cscccccccc---", {1, kWinning}},
    {"jump", &PlayerScript::jump, "-ccccccccc-s-", {11}},
    {"block", &PlayerScript::block, "cccsccccccc--", {3, kWinning}},
    {"spell", &PlayerScript::spell, "ccccccccccs--", {10, kWinning}},
    {"taunt", &PlayerScript::taunt, "cccccccccscc-", {}},
    {"win", &PlayerScript::win, "ccccccccccccs", {kWinning}},
    {"die", &PlayerScript::die, "ccccsccccccc-", {4}},
    {"hithead", &PlayerScript::hithead, "ccccccsccccc-", {}},
    {"hitbody", &PlayerScript::hitbody, "cccccscccccc-", {}},
};

bool refusedBy(const Op& op, int column) {
    return std::find(op.refusedBy.begin(), op.refusedBy.end(), column) != op.refusedBy.end();
}

}  // namespace

TEST(FightPlayer, EachOperationSetsAndClearsFlagsAsItsRowSays) {
    FightRig rig;
    PlayerScript& p = rig.one();
    for (const Op& op : kOps) {
        // A shorter string would make the loop below read past its end, so a bad row stops the
        // test here.
        ASSERT_EQ(std::strlen(op.effect), 13u) << op.name;
        // From all flags set (but those that would refuse) and from all clear: a dash keeps either.
        for (bool start : {true, false}) {
            // Flags that would refuse the operation start clear even in the pass with all flags
            // set; otherwise the call would do nothing and the row could not be checked.
            for (int c = 0; c < 13; ++c) p.setFlags(kFlags[c], start && !refusedBy(op, c));
            (p.*op.call)();
            for (int c = 0; c < 13; ++c) {
                const bool before = start && !refusedBy(op, c);
                // A dash expects the value from before the call. Both passes are needed: from all
                // clear, a dash looks like c, and from all set it looks like s.
                const bool expected = op.effect[c] == 's' ? true : op.effect[c] == 'c' ? false : before;
                EXPECT_EQ(p.any(kFlags[c]), expected) << op.name << " column " << c << " from " << start;
            }
        }
    }
}

TEST(FightPlayer, RefusedOperationChangesNothing) {
    FightRig rig;
    PlayerScript& p = rig.one();
    RecordingRig& r = FightRig::rigOf(p);
    for (const Op& op : kOps)
        for (int column : op.refusedBy) {
            // Only one flag is set at a time, so a refusal can come from that column alone and not
            // from a flag left by the previous row.
            for (Flag f : kFlags) p.setFlags(f, false);
            p.setFlags(kFlags[column], true);
            // Moves the clock to 50, so a fist or kick that ran by mistake would write a new stamp
            // and change the sum compared below.
            rig.setTime(50);
            const auto calls = r.calls.size();
            // Sums are enough here: the counters go up by one for each action, so one that ran
            // would raise the total.
            const int counters = p.fists + p.kicks + p.jumps + p.blocks + p.spells;
            const float stamps = p.lastFistTime() + p.lastKickTime();
            (p.*op.call)();
            EXPECT_EQ(r.calls.size(), calls) << op.name << " refused by column " << column;
            EXPECT_EQ(p.fists + p.kicks + p.jumps + p.blocks + p.spells, counters) << op.name;
            EXPECT_EQ(p.lastFistTime() + p.lastKickTime(), stamps) << op.name;
        }
}

TEST(FightPlayer, RefusedForwardOnlyLogsForwarding) {
    FightRig rig;
    rig.one().setFlags(ActionFlag::movingforward, true);
    LogCapture log;
    rig.one().forward();
    // The whole list is compared: the line is written even though the step is refused, and nothing
    // else may be logged.
    EXPECT_EQ(log.lines, std::vector<std::string>{"Forwarding"});
}

TEST(FightPlayer, KickChoosesItsKindByDistance) {
    struct Case {
        float distance;
        const char* prefix;
        bool logged;
    };
    // The cases sit on both sides of each limit: near below 1.7, medium from 1.7 to just under
    // 2.3, far from 2.3 on. Only the far kick writes the log line.
    for (const Case c : {Case{1.69f, "fade:nearkick ", false}, Case{1.7f, "fade:medkick ", false},
                         Case{2.29f, "fade:medkick ", false}, Case{2.3f, "fade:farkick 0", true}}) {
        // A new rig for each distance, because the kicking flag left by one kick would refuse the
        // next.
        FightRig rig;
        rig.placeAt(0, c.distance);
        ASSERT_FLOAT_EQ(rig.director->getPlayerDistance(), c.distance);
        LogCapture log;
        rig.one().kick();
        // rfind with position 0 tests whether the call starts with the prefix, so the rest of the
        // recorded text does not matter.
        EXPECT_EQ(FightRig::rigOf(rig.one()).last().rfind(c.prefix, 0), 0u) << c.distance;
        EXPECT_EQ(log.contains("****Kicking farkick 0"), c.logged) << c.distance;
        EXPECT_EQ(rig.one().kicks, 1);
    }
}

TEST(FightPlayer, SpellCostsFortyConfidenceNeverBelowZeroAndPlaysTheSpellSound) {
    // 30 - 40 would be -10 and is held at 0; 100 - 40 leaves 60. A direct call casts even at 30,
    // since the check for enough confidence belongs to the spell key and not to spell().
    for (auto [before, after] : {std::pair{30, 0}, std::pair{100, 60}}) {
        FightRig rig;
        rig.stopAllSounds();
        rig.one().confidence = before;
        rig.one().spell();
        EXPECT_EQ(rig.one().confidence, after);
        EXPECT_TRUE(rig.sceneSound(6).isPlaying());
        EXPECT_EQ(rig.one().spells, 1);
    }
}

TEST(FightPlayer, SoundChoiceNeverPlaysAGroupsLastSource) {
    for (int size : {1, 2, 3}) {
        FightRig rig(size);
        // A fixed seed gives the same draws on every run, so the counts below cannot change by
        // chance.
        rb::Random::seed(7);
        std::vector<int> played(static_cast<std::size_t>(size), 0);
        const auto group = rig.group("malesounds", "fistsounds");
        for (int i = 0; i < 200; ++i) {
            rig.stopAllSounds();
            // Without this the second punch would be refused, as fisting is still set from the
            // first. The sounds are stopped for a like reason: a source still playing would be
            // counted again.
            rig.one().setFlags(ActionFlag::fisting, false);
            rig.one().fist();
            for (int s = 0; s < size; ++s) played[static_cast<std::size_t>(s)] += group[static_cast<std::size_t>(s)]->isPlaying();
        }
        // A single source has no alternative, so it plays in all 200 punches.
        if (size == 1) {
            EXPECT_EQ(played[0], 200);
        }
        // With two sources the choice leaves out the last, so the first plays each time.
        if (size == 2) {
            EXPECT_EQ(played, (std::vector<int>{200, 0}));
        }
        // With three sources both of the first two must turn up over the 200 draws and the third
        // must not.
        if (size == 3) {
            EXPECT_GT(played[0], 0);
            EXPECT_GT(played[1], 0);
            EXPECT_EQ(played[2], 0);
        }
    }
}

TEST(FightPlayer, FemaleGroupFollowsTheMatchContextEntryOfThePlayerNumber) {
    FightRig rig;  // fighter 2's entry is female, fighter 1's male
    rig.stopAllSounds();
    rig.two().setFlags(ActionFlag::fisting, false);
    rig.two().fist();
    EXPECT_TRUE(rig.group("femalesounds", "fistsounds")[0]->isPlaying());
    EXPECT_FALSE(rig.group("malesounds", "fistsounds")[0]->isPlaying());
}

TEST(FightPlayer, FacingWindowsTruncateTheHeading) {
    FightRig rig;
    PlayerScript& p = rig.one();
    struct Case {
        float heading;
        bool right, left;
    };
    // The heading is cut to whole degrees before it is compared. 87.9 becomes 87 and misses the
    // right-hand window, 92.5 becomes 92 and still fits, 93.5 becomes 93 and is out. On the left
    // 272.9 becomes 272 and fits.
    for (const Case c : {Case{87.9f, false, false}, Case{88.0f, true, false}, Case{92.5f, true, false},
                         Case{93.5f, false, false}, Case{268.0f, false, true}, Case{272.9f, false, true},
                         Case{180.0f, false, false}}) {
        p.transform().setEulerAngles({0, c.heading, 0});
        EXPECT_EQ(p.isFacingRight(), c.right) << c.heading;
        EXPECT_EQ(p.isFacingLeft(), c.left) << c.heading;
    }
}

TEST(FightPlayer, PauseTwiceRemembersThePausedState) {
    FightRig rig;
    PlayerScript& p = rig.one();
    p.mystate = PlayerScript::PLAYER_STATE_PLAYING;
    p.pause();
    EXPECT_FALSE(FightRig::rigOf(p).animating);
    p.unpause();
    EXPECT_EQ(p.mystate, PlayerScript::PLAYER_STATE_PLAYING);
    EXPECT_TRUE(FightRig::rigOf(p).animating);
    p.pause();
    // The second pause remembers PAUSED in place of PLAYING, so the single unpause returns to
    // PAUSED although the rig animates again.
    p.pause();
    p.unpause();
    EXPECT_EQ(p.mystate, PlayerScript::PLAYER_STATE_PAUSED);
    EXPECT_TRUE(FightRig::rigOf(p).animating);
}

TEST(FightPlayer, GameOverOnFighterTwoOnlyChangesItsState) {
    FightRig rig;
    rig.stopAllSounds();
    // Counted before the call, so that an animation started by gameOver() would show as a larger
    // number.
    const auto calls = FightRig::rigOf(rig.two()).calls.size();
    LogCapture log;
    rig.two().gameOver();
    EXPECT_EQ(rig.two().mystate, PlayerScript::PLAYER_STATE_GAMEOVER);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(FightRig::rigOf(rig.two()).calls.size(), calls);
    for (int i = 0; i < 9; ++i) EXPECT_FALSE(rig.sceneSound(static_cast<std::size_t>(i)).isPlaying());
}

TEST(FightPlayer, GameOverOnFighterOnePlaysTheOutcome) {
    FightRig rig;
    rig.stopAllSounds();
    // Health decides the outcome: at 0 the fighter has lost, so sound 5 plays and neither a new
    // animation nor a winning shout starts.
    rig.one().health = 0;
    const auto calls = FightRig::rigOf(rig.one()).calls.size();
    LogCapture log;
    rig.one().gameOver();
    EXPECT_TRUE(log.contains("GAMEOVER CALLED**********"));
    EXPECT_TRUE(rig.sceneSound(5).isPlaying());
    EXPECT_FALSE(rig.sceneSound(4).isPlaying());
    EXPECT_EQ(FightRig::rigOf(rig.one()).calls.size(), calls);
    EXPECT_FALSE(rig.group("malesounds", "winsounds")[0]->isPlaying());

    rig.stopAllSounds();
    // One point of health is enough to win. The same fighter is asked again, which works because
    // gameOver() does not refuse a second call and reads the health afresh.
    rig.one().health = 1;
    rig.one().gameOver();
    EXPECT_TRUE(rig.sceneSound(4).isPlaying());
    EXPECT_EQ(FightRig::rigOf(rig.one()).last().rfind("fade:victory ", 0), 0u);
    EXPECT_TRUE(rig.group("malesounds", "winsounds")[0]->isPlaying());
}

TEST(FightPlayer, OpeningTauntEndsTheTauntAndStartsTheFight) {
    FightRig rig;
    PlayerScript& p = rig.one();
    ASSERT_EQ(p.mystate, PlayerScript::PLAYER_STATE_TAUNTING);
    ASSERT_TRUE(rig.tauntCamera->activeSelf());
    // The recording rig reports this as the clip length, so the taunt lasts one second here.
    FightRig::rigOf(p).length = 1.0f;
    rig.stopAllSounds();
    rig.setTime(1.0f);  // taunt stamped at 0: not yet over at exactly its length
    p.update();
    EXPECT_EQ(p.mystate, PlayerScript::PLAYER_STATE_TAUNTING);
    rig.setTime(1.01f);
    p.update();
    EXPECT_EQ(p.mystate, PlayerScript::PLAYER_STATE_PLAYING);
    EXPECT_TRUE(rig.mainCamera->activeSelf());
    EXPECT_FALSE(rig.tauntCamera->activeSelf());
    // The field takes the level time at which the fight starts, here 1.01, and not a time elapsed
    // since then.
    EXPECT_FLOAT_EQ(rig.director->timeSinceFightStart, 1.01f);
    EXPECT_TRUE(rig.sceneSound(3).isPlaying());
    EXPECT_TRUE(rig.director->mainCanvas->enabled());
    EXPECT_TRUE(rig.director->controllsCanvas->enabled());
}

TEST(FightPlayer, PlayersJumpEndsAfterTheComputersJumpTimeSoTheStickWalksAgain) {
    FightRig rig;
    PlayerScript& p = rig.one();
    // Set by hand to skip the opening taunt, since a new fighter starts in TAUNTING.
    p.mystate = PlayerScript::PLAYER_STATE_PLAYING;
    rig.setTime(5.0f);
    p.jump();
    // The jump is stamped at 5.0. After 0.6 seconds it must still run and after 0.7 it must be
    // over, so its time lies between the two.
    rig.setTime(5.6f);
    p.update();
    EXPECT_TRUE(p.any(ActionFlag::jumping));
    rig.setTime(5.7f);
    p.update();
    EXPECT_FALSE(p.any(ActionFlag::jumping));
    EXPECT_TRUE(p.any(ActionFlag::idling));
}

TEST(FightPlayer, PutBackBelowTheFloorLogsTheHeightAndStopsTheBody) {
    FightRig rig;
    PlayerScript& p = rig.one();
    p.mystate = PlayerScript::PLAYER_STATE_PAUSED;  // the put-back acts in every state but "nothing at all"
    p.transform().setPosition({1.5f, -0.25f, 0.5f});
    LogCapture log;
    p.update();
    EXPECT_TRUE(log.contains("putback -0.25"));
    // Only the height is corrected, to 0.2; x and z stay, so the fighter comes back up where it
    // fell.
    EXPECT_EQ(p.transform().position(), rb::Vec3(1.5f, 0.2f, 0.5f));
    EXPECT_EQ(FightRig::rigOf(p).velocity, rb::Vec3(0, 0, 0));
}

TEST(FightPlayer, HoldingTheStickWalksStepAfterStepAndReleasingEndsTheWalk) {
    struct Case {
        const char* name;
        float stick;      // fighter 1 stands left of fighter 2: right is towards it
        const char* clip;
        ActionFlag::Mask flag;
        float idleAfterRelease;  // a step towards the opponent runs out first; one away ends at once
    };
    for (const Case c : {Case{"forward", 1, "play:forward", ActionFlag::movingforward, 0.5f},
                         Case{"backward", -1, "play:backward", ActionFlag::movingbackward, 0.0f}}) {
        FightRig rig;
        // Fighter 1 stands at -1 and fighter 2 at 1, which makes stick right a step forward and
        // stick left a step backward.
        rig.placeAt(-1, 1);
        PlayerScript& p = rig.one();
        p.mystate = PlayerScript::PLAYER_STATE_PLAYING;
        RecordingRig& r = FightRig::rigOf(p);
        r.length = 0.5f;  // one step
        rb::Input& in = rig.engine.input();
        in.setAxis("Horizontal", c.stick);
        // Counts the recorded calls afresh each time it is used, so it can be compared before and
        // after the release.
        const auto steps = [&] { return std::count(r.calls.begin(), r.calls.end(), c.clip); };
        for (int tick = 0; tick <= 120; ++tick) {  // two seconds at 60 ticks a second
            rig.setTime(10.0f + static_cast<float>(tick) / 60.0f);
            p.update();
        }
        // The steps start roughly half a second apart from 10.0 on, and a fifth is not yet due at
        // 12.0. Updates in between must not restart the clip.
        EXPECT_EQ(steps(), 4) << c.name;  // a new step every half second while held
        EXPECT_TRUE(p.any(c.flag)) << c.name;
        EXPECT_FALSE(p.any(ActionFlag::idling)) << c.name;

        const float released = 12.01f;
        in.setAxis("Horizontal", 0);
        rig.setTime(released);
        p.update();
        // Just after the release the forward step is still running, so the fighter is not idle
        // yet, whereas the backward walk has already ended.
        EXPECT_EQ(p.any(ActionFlag::idling), c.idleAfterRelease == 0) << c.name;
        // Forward gets a further half second, enough for any step begun earlier to run out.
        // Backward adds 0, so the second update at the same moment checks that the fighter stays
        // idle.
        rig.setTime(released + c.idleAfterRelease);
        p.update();
        EXPECT_TRUE(p.any(ActionFlag::idling)) << c.name;
        EXPECT_FALSE(p.any(c.flag)) << c.name;
        // The count is still four: a step that runs out after the release must not start another.
        EXPECT_EQ(steps(), 4) << c.name;
    }
}

TEST(FightPlayer, SpellKeyCastsOnlyWhenTheSpellIsOffered) {
    // 99 and 100 are the two sides of the limit: the key does nothing at 99 and casts at 100.
    for (auto [confidence, casts] : {std::pair{99, false}, std::pair{100, true}}) {
        FightRig rig;
        rig.placeAt(-1, 1);
        PlayerScript& p = rig.one();
        p.mystate = PlayerScript::PLAYER_STATE_PLAYING;
        p.confidence = confidence;
        rig.engine.input().setKey(rb::Key::F, true);
        rig.setTime(10);
        p.update();
        EXPECT_EQ(p.any(ActionFlag::spelling), casts) << confidence;
        EXPECT_EQ(p.spells, casts ? 1 : 0) << confidence;
        // A cast takes 40 from 100 and leaves 60; a key press that is not accepted costs nothing.
        EXPECT_EQ(p.confidence, casts ? 60 : confidence) << confidence;
    }
}
