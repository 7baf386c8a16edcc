#include "platform/app/StopSignals.h"

namespace rb {
namespace {

volatile std::sig_atomic_t gRaised = 0;

void onStopSignal(int) { gRaised = 1; }

// Installs the handler unless the signal is ignored; keeps what was there for the destructor.
void catchSignal(int signal, struct sigaction& previous) {
    sigaction(signal, nullptr, &previous);
    if (previous.sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

}  // namespace

StopSignals::StopSignals() {
    gRaised = 0;
    catchSignal(SIGTERM, previousTerm_);
    catchSignal(SIGINT, previousInt_);
}

StopSignals::~StopSignals() {
    sigaction(SIGTERM, &previousTerm_, nullptr);
    sigaction(SIGINT, &previousInt_, nullptr);
}

bool StopSignals::raised() { return gRaised != 0; }

}  // namespace rb
