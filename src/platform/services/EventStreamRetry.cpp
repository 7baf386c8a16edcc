/*
 * Times the tries of a lost stream and logs a run of failures once. lost() takes the next wait
 * from the backoff and sets the moment due() checks against; gotEvents() resets the backoff and
 * ends the run, so a later failure can be logged again.
 */
#include "platform/services/EventStreamRetry.h"

#include "platform/core/Log.h"

namespace rb {

EventStreamRetry::EventStreamRetry(std::string name, double firstSeconds, double longestSeconds, bool quiet)
    : name_(std::move(name)), backoff_(firstSeconds, longestSeconds), quiet_(quiet) {}

void EventStreamRetry::lost(bool broughtEvents, const std::string& why) {
    // A stream that worked and ended (the server restarted, a proxy cut it) just comes back.
    if (!broughtEvents && !saidUnavailable_ && !quiet_) {
        log(LogLevel::Info, name_ + " unavailable (" + why + "): trying again quietly");
        saidUnavailable_ = true;
        toldUnavailable_ = true;
    }
    const double wait = backoff_.failed();
    retryAt_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wait));
    waiting_ = true;
}

void EventStreamRetry::gotEvents() {
    backoff_.succeeded();
    // Follows only a logged failure, so a quiet stream stays silent here too.
    if (saidUnavailable_) log(LogLevel::Info, name_ + " open again");
    saidUnavailable_ = false;
}

// The backoff counts in seconds: 1500 becomes 1.5.
void EventStreamRetry::setServerRetryMilliseconds(long long ms) { backoff_.setServerRetry(static_cast<double>(ms) / 1000.0); }

}  // namespace rb
