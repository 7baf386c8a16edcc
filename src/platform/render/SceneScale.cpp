/*
 * Averages frame times in batches and moves at most one step along the size table per verdict. A
 * mean between the two limits keeps the size but restarts the on-time wait.
 */
#include "platform/render/SceneScale.h"

#include <algorithm>

namespace rb {

SceneScale::SceneScale(float minimum) {
    // A minimum of 0.7 stops at level 3; the small tolerance absorbs float rounding.
    maxLevel_ = 0;
    while (maxLevel_ + 1 < kLevels && kSteps[maxLevel_ + 1] >= minimum - 1e-4f) ++maxLevel_;
}

void SceneScale::forgetSlowSizes() {
    for (double& wait : retrySeconds_) wait = 0;
}

void SceneScale::frameDrawn(double frameSeconds, double now) {
    if (fixed()) return;
    if (frameSeconds > kPauseSeconds) {
        frames_ = 0;
        sum_ = 0;
        onTimeSince_ = -1;
        return;
    }
    sum_ += frameSeconds;
    if (++frames_ < kFramesMeasured) return;
    const double mean = sum_ / frames_;
    frames_ = 0;
    sum_ = 0;
    if (mean > kLateSeconds) {
        onTimeSince_ = -1;
        if (level_ == maxLevel_) return;
        // This size was too slow: wait longer before trying it again.
        double& wait = retrySeconds_[level_];
        // Repeated failures at a size wait 2, 4, 8, 16, then 32 seconds.
        wait = wait == 0 ? kFirstRetrySeconds : std::min(wait * 2, kLongestRetrySeconds);
        ++level_;
    } else if (mean < kOnTimeSeconds) {
        if (onTimeSince_ < 0) onTimeSince_ = now;
        // The wait belongs to the larger size about to be retried, hence level_ - 1.
        if (level_ > 0 && now - onTimeSince_ >= std::max(retrySeconds_[level_ - 1], kFirstRetrySeconds)) {
            --level_;
            onTimeSince_ = now;
        }
    } else {
        onTimeSince_ = -1;
    }
}

}  // namespace rb
