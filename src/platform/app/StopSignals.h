#pragma once
// While it lives, SIGTERM and SIGINT ask the frame loop to end after the frame it is in, as closing
// the window does, so that the recording, the settings and the window's place are written as at
// any other end. A signal that the parent process set to be ignored stays ignored.
#include <csignal>

namespace rb {

class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // True once one of the signals arrived.
    static bool raised();

private:
    struct sigaction previousTerm_ {};
    struct sigaction previousInt_ {};
};

}  // namespace rb
