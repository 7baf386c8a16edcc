#pragma once
// A log message that can repeat fast (accept failing for want of descriptors, a database that
// refuses every write): written at most once per interval, with the count of those held back.
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string_view>

#include "ops/LogWriter.h"

namespace rbserver {

class RepeatedMessage {
public:
    explicit RepeatedMessage(LogWriter& log, std::chrono::milliseconds interval = std::chrono::seconds(1))
        : log_(log), interval_(interval) {}

    void report(std::string_view text);

private:
    LogWriter& log_;
    std::chrono::milliseconds interval_;
    std::mutex mutex_;
    std::chrono::steady_clock::time_point last_{};
    bool any_ = false;
    std::uint64_t heldBack_ = 0;
};

}  // namespace rbserver
