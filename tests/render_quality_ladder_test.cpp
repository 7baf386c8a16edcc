// The browser's quality ladder: a rung down (less drawn, then the scene smaller) while frames run
// late (several when far too late, and soon even at a few frames a second), a rung up again once
// they keep up, with longer waits before retrying a rung that proved too slow, blind to the pauses
// it is told of, and back at the top with the waits forgotten in a new scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/QualityLadder.h"

namespace {

using rb::QualityLadder;
using rb::QualityRung;

constexpr double kOnTime = 1.0 / 60;
constexpr double kLate = 1.0 / 30;

// Two quality steps at full size, then two sizes at the lowest quality.
const std::vector<QualityRung> kRungs = {{0, 1.0f}, {1, 1.0f}, {2, 1.0f}, {2, 0.75f}, {2, 0.5f}};

// Feeds `frames` frames of `seconds` each, advancing the clock.
struct Clock {
    QualityLadder ladder;
    double now = 0;
    explicit Clock(const std::vector<QualityRung>& rungs = kRungs) : ladder(rungs) {}
    void run(double seconds, int frames) {
        for (int i = 0; i < frames; ++i) {
            now += seconds;
            ladder.frameDrawn(seconds, now);
        }
    }
    // Runs on-time frames until the ladder climbs a rung; the seconds that took, or -1 within `limit`.
    double secondsUntilUp(double limit) {
        const int before = ladder.rungIndex();
        const double start = now;
        while (now - start < limit) {
            run(kOnTime, 1);
            if (ladder.rungIndex() < before) return now - start;
        }
        return -1;
    }
};

constexpr int kVerdict = QualityLadder::kFramesMeasured;
// Frames of `seconds` each that make one verdict: ten, or fewer once they add up to half a second.
int verdictFrames(double seconds) {
    return std::min(kVerdict, static_cast<int>(std::ceil(QualityLadder::kVerdictSeconds / seconds - 1e-9)));
}
// Decisions fall on verdicts, and the first on-time verdict starts the wait: up to two verdicts late.
constexpr double kSlack = 2 * kVerdict * kOnTime + 0.01;

}  // namespace

TEST(QualityLadder, OneRungNeverChanges) {
    for (const std::vector<QualityRung>& rungs : {std::vector<QualityRung>{}, std::vector<QualityRung>{{0, 1.0f}}}) {
        Clock c(rungs);
        c.run(kLate, 20 * kVerdict);
        EXPECT_TRUE(c.ladder.fixed());
        EXPECT_EQ(c.ladder.quality(), 0);
        EXPECT_FLOAT_EQ(c.ladder.sceneScale(), 1.0f);
    }
}

TEST(QualityLadder, LateFramesStepDownTheQualityFirstThenTheSizeARungAVerdict) {
    Clock c;
    c.run(kLate, kVerdict - 1);
    EXPECT_EQ(c.ladder.rungIndex(), 0);  // no verdict yet
    std::vector<std::pair<int, float>> seen;
    for (int i = 0; i < 6; ++i) {
        c.run(kLate, kVerdict);
        seen.emplace_back(c.ladder.quality(), c.ladder.sceneScale());
    }
    const std::vector<std::pair<int, float>> expected = {{1, 1.0f}, {2, 1.0f}, {2, 0.75f}, {2, 0.5f}, {2, 0.5f}, {2, 0.5f}};
    EXPECT_EQ(seen, expected);  // down to the lowest rung, and it stays there
}

TEST(QualityLadder, FarLaterFramesStepSeveralRungsAVerdict) {
    // Frame time -> rungs down after one verdict: one a multiple of the late mark, at most three.
    const std::pair<double, int> cases[] = {{kLate, 1}, {2.2 * QualityLadder::kLateSeconds, 2},
                                            {1.0 / 5, QualityLadder::kMostRungsAStep}};
    for (const auto& [seconds, rungs] : cases) {
        Clock c;
        c.run(seconds, verdictFrames(seconds));
        EXPECT_EQ(c.ladder.rungIndex(), rungs) << seconds;
    }
    Clock c;
    c.run(1.0 / 5, 3 * kVerdict);
    EXPECT_EQ(c.ladder.rungIndex(), 4);  // never past the lowest
}

TEST(QualityLadder, OnTimeFramesKeepTheRung) {
    Clock c;
    c.run(kOnTime, 10 * kVerdict);
    EXPECT_EQ(c.ladder.rungIndex(), 0);
}

TEST(QualityLadder, AtThreeFramesASecondItStepsDownWithinASecondAndReachesTheBottomWithinThree) {
    // The slowest phones: every frame a third of a second, none of them a pause.
    const std::vector<QualityRung> eight = {{0, 1.0f}, {1, 1.0f}, {2, 1.0f}, {3, 1.0f},
                                            {3, 0.85f}, {3, 0.7f}, {3, 0.6f}, {3, 0.5f}};
    Clock c(eight);
    double firstStep = -1;
    while (c.now < 3.0 && c.ladder.rungIndex() < 7) {
        c.run(1.0 / 3, 1);
        if (firstStep < 0 && c.ladder.rungIndex() > 0) firstStep = c.now;
    }
    EXPECT_GT(firstStep, 0.0);
    EXPECT_LE(firstStep, 1.0);
    EXPECT_EQ(c.ladder.rungIndex(), 7);
    EXPECT_LE(c.now, 3.0);
}

TEST(QualityLadder, APauseItIsToldOfIsNotALateFrame) {
    Clock c;
    c.run(kLate, kVerdict - 1);
    c.ladder.pause();  // a hidden page: the next gap is not counted, and the verdict starts afresh
    c.now += 30;
    c.ladder.frameDrawn(30, c.now);
    c.run(kLate, kVerdict - 1);
    EXPECT_EQ(c.ladder.rungIndex(), 0);
    // Untold, one long frame is as late as it looks.
    c.run(2.0, 1);
    EXPECT_EQ(c.ladder.rungIndex(), QualityLadder::kMostRungsAStep);
}

TEST(QualityLadder, ARungThatProvedTooSlowIsRetriedAfterLongerAndLongerWaits) {
    Clock c;
    c.run(kLate, kVerdict);  // the top rung was too slow
    ASSERT_EQ(c.ladder.rungIndex(), 1);
    EXPECT_NEAR(c.secondsUntilUp(60), QualityLadder::kFirstRetrySeconds, kSlack);
    ASSERT_EQ(c.ladder.rungIndex(), 0);
    c.run(kLate, kVerdict);  // and too slow again
    EXPECT_NEAR(c.secondsUntilUp(60), 2 * QualityLadder::kFirstRetrySeconds, kSlack);
    for (int i = 0; i < 10; ++i) {
        c.run(kLate, kVerdict);
        c.secondsUntilUp(120);
    }
    c.run(kLate, kVerdict);
    EXPECT_NEAR(c.secondsUntilUp(120), QualityLadder::kLongestRetrySeconds, kSlack);
    // A rung that was never too slow is climbed after the first wait.
    c.run(kLate, 3 * kVerdict);
    ASSERT_EQ(c.ladder.rungIndex(), 3);
    EXPECT_NEAR(c.secondsUntilUp(60), QualityLadder::kFirstRetrySeconds, kSlack);
}

TEST(QualityLadder, ANewSceneStartsAtTheTopWithTheWaitsForgotten) {
    Clock c;
    for (int i = 0; i < 4; ++i) {  // the top rung proves too slow again and again
        c.run(kLate, kVerdict);
        c.secondsUntilUp(120);
    }
    c.run(kLate, 4 * kVerdict);
    ASSERT_EQ(c.ladder.rungIndex(), 4);
    c.ladder.newScene();
    EXPECT_EQ(c.ladder.rungIndex(), 0);
    EXPECT_EQ(c.ladder.quality(), 0);
    EXPECT_FLOAT_EQ(c.ladder.sceneScale(), 1.0f);
    c.run(kLate, kVerdict + 1);  // the first frame's gap held the scene's building: not counted
    EXPECT_NEAR(c.secondsUntilUp(60), QualityLadder::kFirstRetrySeconds, kSlack);
}

TEST(QualityLadder, AHeldRungStaysThroughLateFramesAndScenesUntilLetGo) {
    Clock c;
    c.ladder.hold(99);  // past the bottom: the lowest rung
    EXPECT_EQ(c.ladder.rungIndex(), 4);
    c.ladder.hold(2);
    c.run(kLate, 5 * kVerdict);
    c.ladder.newScene();
    c.run(kOnTime, 600);
    EXPECT_EQ(c.ladder.rungIndex(), 2);
    c.ladder.hold(-1);
    c.run(kLate, kVerdict);
    EXPECT_EQ(c.ladder.rungIndex(), 3);
}
