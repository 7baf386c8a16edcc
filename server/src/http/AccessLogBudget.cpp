/*
 * Rations log lines by counting each endpoint and status slot within one whole second of the
 * steady clock.
 */
#include "http/AccessLogBudget.h"

#include <utility>

namespace rbserver {

AccessLogBudget::Verdict AccessLogBudget::take(Endpoint endpoint, unsigned status,
                                               std::chrono::steady_clock::time_point now) {
    Verdict v;
    const std::int64_t second = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    if (second != second_) {
        second_ = second;
        for (auto& row : used_) row.fill(0);
        // Comes before the unlimited case returns, since countLeftOut() adds lines even when
        // perSecond_ is 0.
        v.leftOutBefore = std::exchange(leftOut_, 0);
    }
    if (perSecond_ == 0) return v;
    std::uint32_t& used = used_[static_cast<std::size_t>(endpoint)][Metrics::statusSlot(status)];
    // With a limit of 3, five like requests give three lines and two left out.
    v.write = used < perSecond_;
    if (v.write) ++used;
    else ++leftOut_;
    return v;
}

}  // namespace rbserver
