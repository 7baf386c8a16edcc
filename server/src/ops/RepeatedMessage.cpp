/*
 * Passes a message to the log, or only counts it when the last one passed on is younger than the
 * interval.
 */
#include "ops/RepeatedMessage.h"

#include <string>

namespace rbserver {

void RepeatedMessage::report(std::string_view text) {
    const auto now = std::chrono::steady_clock::now();
    std::uint64_t heldBack = 0;
    {
        std::lock_guard lock(mutex_);
        // any_ lets the very first message through, as last_ holds no real time yet.
        if (any_ && now - last_ < interval_) {
            ++heldBack_;
            return;
        }
        any_ = true;
        last_ = now;
        heldBack = heldBack_;
        heldBack_ = 0;
    }
    // Built and logged after the lock is released, so that other callers do not wait for it.
    std::string line{text};
    if (heldBack > 0) line += " (and " + std::to_string(heldBack) + " more like it since the last one)";
    log_.message(line);
}

}  // namespace rbserver
