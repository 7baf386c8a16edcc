#pragma once
// When an event stream tries again and what it says about it, shared by the desktop's and the
// browser's streams: a lost connection waits its backoff before the next try; the first failure
// in a row writes one log line (then the tries are quiet), and the first event after it another;
// a quiet stream writes neither (its owner has told the player's log before).
#include <chrono>
#include <string>

#include "platform/services/ReconnectBackoff.h"

namespace rb {

class EventStreamRetry {
public:
    using Clock = std::chrono::steady_clock;

    EventStreamRetry(std::string name, double firstSeconds, double longestSeconds, bool quiet);

    // The connection ended or failed; `broughtEvents`: it brought some before. Starts the wait.
    void lost(bool broughtEvents, const std::string& why);
    // Events came: the backoff starts again from its first wait.
    void gotEvents();
    void setServerRetryMilliseconds(long long ms);
    // Waiting for the next try, and whether its time has come.
    bool waiting() const { return waiting_; }
    bool due(Clock::time_point now = Clock::now()) const { return waiting_ && now >= retryAt_; }
    // A new connection starts now.
    void retrying() { waiting_ = false; }
    // This stream has written that it is unavailable.
    bool toldUnavailable() const { return toldUnavailable_; }

private:
    std::string name_;
    ReconnectBackoff backoff_;
    Clock::time_point retryAt_{};
    bool waiting_ = false;
    bool quiet_;
    bool saidUnavailable_ = false;  // since the last event
    bool toldUnavailable_ = false;  // ever
};

}  // namespace rb
