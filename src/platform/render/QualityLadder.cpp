#include "platform/render/QualityLadder.h"

#include <algorithm>
#include <utility>

namespace rb {

QualityLadder::QualityLadder(std::span<const QualityRung> rungs) : rungs_(rungs.begin(), rungs.end()) {
    if (rungs_.empty()) rungs_.push_back({});
    retrySeconds_.assign(rungs_.size(), 0.0);
}

void QualityLadder::clearVerdict() {
    frames_ = 0;
    sum_ = 0;
}

void QualityLadder::hold(int rung) {
    held_ = rung >= 0;
    if (held_) rung_ = std::min(rung, static_cast<int>(rungs_.size()) - 1);
    clearVerdict();
    onTimeSince_ = -1;
}

void QualityLadder::pause() {
    clearVerdict();
    onTimeSince_ = -1;
    skipNext_ = true;
}

void QualityLadder::newScene() {
    if (!held_) rung_ = 0;
    pause();
    std::fill(retrySeconds_.begin(), retrySeconds_.end(), 0.0);
}

void QualityLadder::frameDrawn(double frameSeconds, double now) {
    if (std::exchange(skipNext_, false) || fixed()) return;
    sum_ += frameSeconds;
    if (++frames_ < kFramesMeasured && sum_ < kVerdictSeconds) return;
    const double mean = sum_ / frames_;
    clearVerdict();
    const int lowest = static_cast<int>(rungs_.size()) - 1;
    if (mean > kLateSeconds) {
        onTimeSince_ = -1;
        // Frames twice as late or more step as many rungs (up to kMostRungsAStep): a scene far too
        // heavy for the machine reaches a rung it can keep up on within a few verdicts.
        const int steps = std::clamp(static_cast<int>(mean / kLateSeconds), 1, kMostRungsAStep);
        for (int i = 0; i < steps && rung_ < lowest; ++i) {
            // This rung was too slow: wait longer before trying it again.
            double& wait = retrySeconds_[static_cast<std::size_t>(rung_)];
            wait = wait == 0 ? kFirstRetrySeconds : std::min(wait * 2, kLongestRetrySeconds);
            ++rung_;
        }
    } else if (mean < kOnTimeSeconds) {
        if (onTimeSince_ < 0) onTimeSince_ = now;
        const double wait = rung_ > 0 ? retrySeconds_[static_cast<std::size_t>(rung_ - 1)] : 0;
        if (rung_ > 0 && now - onTimeSince_ >= std::max(wait, kFirstRetrySeconds)) {
            --rung_;
            onTimeSince_ = now;
        }
    } else {
        onTimeSince_ = -1;
    }
}

}  // namespace rb
