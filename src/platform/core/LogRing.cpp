/*
 * Once the ring is full, next_ is also the oldest line's slot, so add overwrites that one.
 */
#include "platform/core/LogRing.h"

#include <algorithm>

namespace rb {

// At least one slot, because add and lines take remainders by the size.
LogRing::LogRing(std::size_t capacity) : slots_(std::max<std::size_t>(capacity, 1)) {}

void LogRing::add(std::string_view line) {
    if (count_ == slots_.size())
        ++dropped_;
    else
        ++count_;
    slots_[next_].assign(line);
    next_ = (next_ + 1) % slots_.size();
}

std::vector<std::string> LogRing::lines() const {
    std::vector<std::string> out;
    out.reserve(count_);
    // Adding the size first keeps the unsigned difference from wrapping: 3 slots, next_ 0, count_
    // 2 gives 1.
    const std::size_t first = (next_ + slots_.size() - count_) % slots_.size();
    for (std::size_t i = 0; i < count_; ++i) out.push_back(slots_[(first + i) % slots_.size()]);
    return out;
}

}  // namespace rb
