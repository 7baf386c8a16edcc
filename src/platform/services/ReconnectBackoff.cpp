/*
 * Works out each retry wait from the count of failures in a row.
 */
#include "platform/services/ReconnectBackoff.h"

#include <algorithm>

namespace rb {

ReconnectBackoff::ReconnectBackoff(double firstSeconds, double longestSeconds)
    : first_(std::max(0.0, firstSeconds)), longest_(std::max(first_, longestSeconds)) {}

double ReconnectBackoff::failed() {
    double wait = first_;
    // From 2 with a ceiling of 60 the waits run 2, 4, 8, 16, 32, 60; stopping at the ceiling keeps
    // the doubling bounded.
    for (int i = 0; i < failuresInRow_ && wait < longest_; ++i) wait *= 2;
    ++failuresInRow_;
    return std::min(wait, longest_);
}

void ReconnectBackoff::setServerRetry(double seconds) { first_ = std::clamp(seconds, kShortestServerRetrySeconds, std::max(longest_, kShortestServerRetrySeconds)); }

}  // namespace rb
