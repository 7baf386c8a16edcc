#pragma once
// How many request lines of each kind (endpoint and status) one HTTP thread writes a second; the
// rest are counted instead of written. A flood of one kind then costs the log a few lines a
// second, and every other kind of request still shows in it. Touched by its own thread only. The
// bytes of the whole log have a budget of their own, shared by the threads (ByteBudget).
#include <array>
#include <chrono>
#include <cstdint>

#include "ops/Metrics.h"

namespace rbserver {

class AccessLogBudget {
public:
    explicit AccessLogBudget(unsigned linesPerSecond) : perSecond_(linesPerSecond) {}  // 0: every line

    struct Verdict {
        bool write = true;
        std::uint64_t leftOutBefore = 0;  // lines refused in the second that just ended, told once
    };
    Verdict take(Endpoint endpoint, unsigned status, std::chrono::steady_clock::time_point now);
    // A line left out for another reason (the whole log's bytes), told with the next verdict's.
    void countLeftOut() { ++leftOut_; }

private:
    unsigned perSecond_;
    std::int64_t second_ = -1;
    std::uint64_t leftOut_ = 0;
    std::array<std::array<std::uint32_t, Metrics::kStatuses.size()>, kEndpoints> used_{};
};

}  // namespace rbserver
