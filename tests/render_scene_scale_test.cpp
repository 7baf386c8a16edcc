// The browser's scene scale: smaller while frames run late, larger again once they keep up, with
// longer waits before retrying a size that proved too slow, and blind to pauses.
#include <gtest/gtest.h>

#include "platform/render/SceneScale.h"

namespace {

constexpr double kOnTime = 1.0 / 60;
constexpr double kLate = 1.0 / 30;

// Feeds `frames` frames of `seconds` each, advancing the clock.
struct Clock {
    rb::SceneScale scale;
    double now = 0;
    void run(double seconds, int frames) {
        for (int i = 0; i < frames; ++i) {
            now += seconds;
            scale.frameDrawn(seconds, now);
        }
    }
    // Runs on-time frames until the scale grows; the seconds that took, or -1 within `limit`.
    double secondsUntilLarger(double limit) {
        const float before = scale.scale();
        const double start = now;
        while (now - start < limit) {
            run(kOnTime, 1);
            if (scale.scale() > before) return now - start;
        }
        return -1;
    }
};

constexpr int kVerdict = rb::SceneScale::kFramesMeasured;
// Decisions fall on verdicts, and the first on-time verdict starts the wait: up to two verdicts late.
constexpr double kSlack = 2 * kVerdict * kOnTime + 0.01;

}  // namespace

TEST(SceneScale, AMinimumOfOneNeverScales) {
    Clock c{rb::SceneScale(1.0f)};
    c.run(kLate, 20 * kVerdict);
    EXPECT_TRUE(c.scale.fixed());
    EXPECT_FLOAT_EQ(c.scale.scale(), 1.0f);
}

TEST(SceneScale, LateFramesShrinkOneStepAVerdictDownToTheMinimum) {
    Clock c{rb::SceneScale(0.5f)};
    c.run(kLate, kVerdict - 1);
    EXPECT_FLOAT_EQ(c.scale.scale(), 1.0f);  // no verdict yet
    c.run(kLate, 1);
    EXPECT_FLOAT_EQ(c.scale.scale(), 0.9f);
    c.run(kLate, 20 * kVerdict);
    EXPECT_FLOAT_EQ(c.scale.scale(), 0.5f);
}

TEST(SceneScale, OnTimeFramesKeepTheSizeAndPausesAreNotLate) {
    Clock c{rb::SceneScale(0.5f)};
    c.run(kOnTime, 10 * kVerdict);
    EXPECT_FLOAT_EQ(c.scale.scale(), 1.0f);
    c.run(2.0, 3 * kVerdict);  // a hidden tab: long gaps between frames
    EXPECT_FLOAT_EQ(c.scale.scale(), 1.0f);
}

TEST(SceneScale, ASizeThatProvedTooSlowIsRetriedAfterLongerAndLongerWaits) {
    Clock c{rb::SceneScale(0.5f)};
    c.run(kLate, kVerdict);  // 1.0 was too slow
    ASSERT_FLOAT_EQ(c.scale.scale(), 0.9f);
    const double first = c.secondsUntilLarger(60);
    EXPECT_NEAR(first, rb::SceneScale::kFirstRetrySeconds, kSlack);
    c.run(kLate, kVerdict);  // and too slow again
    ASSERT_FLOAT_EQ(c.scale.scale(), 0.9f);
    const double second = c.secondsUntilLarger(60);
    EXPECT_NEAR(second, 2 * rb::SceneScale::kFirstRetrySeconds, kSlack);
    for (int i = 0; i < 10; ++i) {
        c.run(kLate, kVerdict);
        c.secondsUntilLarger(120);
    }
    c.run(kLate, kVerdict);
    EXPECT_NEAR(c.secondsUntilLarger(120), rb::SceneScale::kLongestRetrySeconds, kSlack);
    // Another scene: the long waits are forgotten.
    c.run(kLate, kVerdict);
    c.scale.forgetSlowSizes();
    EXPECT_NEAR(c.secondsUntilLarger(120), rb::SceneScale::kFirstRetrySeconds, kSlack);
}
