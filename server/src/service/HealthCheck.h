#pragma once
// /healthz: whether the store can write, answered at once from the latest probe, never by waiting
// for one. A probe rewrites one row through the write queue like any report, once a second
// whether or not anyone asks, so a flood of checks costs nothing; a probe still running after
// kProbeTimeout (a stalled disk, a lock held elsewhere) counts as a failure. Failing checkpoints
// (a full disk under SQLite) and a data folder gone from under the server make it unhealthy too.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "store/WriteQueue.h"

namespace rbserver {

class HealthCheck {
public:
    struct Verdict {
        bool healthy = false;
        std::string reason;  // "ok", or why not
    };

    // Runs the first probe and waits for it (at most kProbeTimeout) before it returns.
    explicit HealthCheck(WriteQueue& writes);
    ~HealthCheck();
    HealthCheck(const HealthCheck&) = delete;
    HealthCheck& operator=(const HealthCheck&) = delete;

    Verdict verdict() const;
    // The outcome of the store's own background work (checkpoints): empty when it succeeded.
    void reportBackgroundWork(const std::string& error);
    // What is wrong with the data folder (DataDirWatch): empty when nothing is.
    void reportDataFolder(const std::string& problem);

    static constexpr auto kProbeInterval = std::chrono::seconds(1);
    static constexpr auto kProbeTimeout = std::chrono::seconds(1);

private:
    // Shared with the probe in the write queue, which may finish after this object is gone.
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool stopping = false;
        bool probing = false;
        std::chrono::steady_clock::time_point probeStarted{};
        std::optional<bool> lastStored;  // none until the first probe has finished
        std::string backgroundError;
        std::string folderProblem;
    };
    void run();
    void probe();

    WriteQueue& writes_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::thread prober_;
};

}  // namespace rbserver
