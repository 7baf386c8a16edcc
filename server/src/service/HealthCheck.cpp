/*
 * A prober thread sends a Ping through the write queue, and its completion callback records the
 * result in the State that verdict() reads under the same mutex. One condition variable ends the
 * constructor's wait and cuts the prober's pause short on shutdown. Problems reported from
 * elsewhere stay in State until an empty string clears them.
 */
#include "service/HealthCheck.h"

#include <pthread.h>

namespace rbserver {

HealthCheck::HealthCheck(WriteQueue& writes) : writes_(writes) {
    prober_ = std::thread([this] {
        pthread_setname_np(pthread_self(), "rb-health");
        run();
    });
    std::unique_lock lock(state_->mutex);
    state_->changed.wait_for(lock, kProbeTimeout, [this] { return state_->lastStored.has_value(); });
}

HealthCheck::~HealthCheck() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->changed.notify_all();
    prober_.join();
}

void HealthCheck::run() {
    std::unique_lock lock(state_->mutex);
    while (!state_->stopping) {
        // A Ping still queued is not followed by another, so probeStarted keeps the age of the
        // stalled one.
        if (!state_->probing) {
            // probe() takes this non-recursive mutex itself, so holding it here would deadlock.
            lock.unlock();
            probe();
            lock.lock();
        }
        state_->changed.wait_for(lock, kProbeInterval, [this] { return state_->stopping; });
    }
}

void HealthCheck::probe() {
    {
        std::lock_guard lock(state_->mutex);
        state_->probing = true;
        state_->probeStarted = std::chrono::steady_clock::now();
    }
    const auto done = [state = state_](bool stored) {
        {
            std::lock_guard lock(state->mutex);
            state->probing = false;
            state->lastStored = stored;
        }
        state->changed.notify_all();
    };
    // `done` is passed as a copy, so it can still be called here after a refusal.
    if (!writes_.submit(Ping{}, done)) done(false);  // the queue is full or stopping
}

HealthCheck::Verdict HealthCheck::verdict() const {
    std::lock_guard lock(state_->mutex);
    const State& s = *state_;
    if (!s.folderProblem.empty()) return {false, s.folderProblem};
    if (!s.backgroundError.empty()) return {false, "database cannot write: " + s.backgroundError};
    // Checked before lastStored, which may still hold true from the previous probe while this one
    // hangs.
    if (s.probing && std::chrono::steady_clock::now() - s.probeStarted >= kProbeTimeout)
        return {false, "database not answering"};
    if (!s.lastStored) return {false, "database not answering"};  // the first probe has not finished
    if (!*s.lastStored || writes_.writesFailing()) return {false, "database cannot write"};
    return {true, "ok"};
}

void HealthCheck::reportBackgroundWork(const std::string& error) {
    std::lock_guard lock(state_->mutex);
    state_->backgroundError = error;
}

void HealthCheck::reportDataFolder(const std::string& problem) {
    std::lock_guard lock(state_->mutex);
    state_->folderProblem = problem;
}

}  // namespace rbserver
