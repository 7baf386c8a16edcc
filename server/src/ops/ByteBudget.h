#pragma once
// Bytes a minute for a whole log, shared by every thread that writes it (the access log: one
// budget whatever the requests). A token bucket refilled continuously, holding at most a twelfth
// of a minute's bytes (five seconds' worth), so that no minute gets more than 13/12 of the rate.
// Each thread takes bytes from the shared bucket in grants of a few kilobytes and spends them
// on its own, so the threads meet on the shared lock once per grant, not once per line.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "ops/PerThread.h"

namespace rbserver {

class ByteBudget {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t kBurstShare = 12;        // of a minute's bytes, held at most
    static constexpr std::size_t kMostGrantBytes = 4096;  // taken from the shared bucket at once

    explicit ByteBudget(std::size_t bytesPerMinute);  // 0: no limit

    // True when `bytes` may be written now; they are spent then. Thread-safe.
    bool take(std::size_t bytes, Clock::time_point now = Clock::now());

    std::size_t bytesPerMinute() const { return perMinute_; }

private:
    struct Grant {
        std::size_t bytes = 0;
    };
    // Moves up to `wanted` bytes (at least `needed`, or none) from the shared bucket.
    std::size_t grant(std::size_t needed, std::size_t wanted, Clock::time_point now);

    const std::size_t perMinute_;
    const double burst_;
    const std::size_t grantBytes_;
    std::mutex mutex_;
    double tokens_;
    Clock::time_point last_{};
    PerThread<Grant> grants_;
};

}  // namespace rbserver
