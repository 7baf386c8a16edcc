/*
 * Limits bytes per minute with one shared bucket that refills over time, from which take() draws
 * grants into a local reserve so that most calls need no lock.
 */
#include "ops/ByteBudget.h"

#include <algorithm>

namespace rbserver {

ByteBudget::ByteBudget(std::size_t bytesPerMinute)
    : perMinute_(bytesPerMinute),
      burst_(static_cast<double>(bytesPerMinute) / kBurstShare),
      // Small budgets (a test's) in small grants, so that one thread cannot hold all of them.
      grantBytes_(std::clamp<std::size_t>(bytesPerMinute / kBurstShare / 16, 1, kMostGrantBytes)),
      tokens_(burst_) {}

std::size_t ByteBudget::grant(std::size_t needed, std::size_t wanted, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    // The first call has no earlier time to measure from; the bucket starts full.
    if (last_ != Clock::time_point{}) {
        const double minutes = std::chrono::duration<double, std::ratio<60>>(now - last_).count();
        tokens_ = std::min(burst_, tokens_ + minutes * static_cast<double>(perMinute_));
    }
    last_ = now;
    // All or nothing: a refusal takes no tokens.
    if (tokens_ < static_cast<double>(needed)) return 0;
    const auto given = static_cast<std::size_t>(std::min(tokens_, static_cast<double>(wanted)));
    tokens_ -= static_cast<double>(given);
    return given;
}

bool ByteBudget::take(std::size_t bytes, Clock::time_point now) {
    if (perMinute_ == 0) return true;
    Grant& mine = grants_.local();
    if (mine.bytes < bytes) {
        // Holding 100 and asked for 250, it needs 150 more and requests at least a full grant;
        // what is left over serves later calls.
        const std::size_t missing = bytes - mine.bytes;
        mine.bytes += grant(missing, std::max(missing, grantBytes_), now);
        if (mine.bytes < bytes) return false;
    }
    mine.bytes -= bytes;
    return true;
}

}  // namespace rbserver
