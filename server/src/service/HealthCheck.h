#pragma once
// /healthz: proves that the store can write, and answers within a second even when it cannot
// tell. A check writes a probe row through the write queue like any report; checks that arrive
// while a probe is on its way wait for that one, so a flood of checks costs one write at a time.
// A check still waiting after kAnswerWithin is answered 503. Failing checkpoints (a full disk
// under SQLite) also make the store unhealthy.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "store/WriteQueue.h"

namespace rbserver {

class HealthCheck {
public:
    // Told whether the store is fine: 200 and "ok", or 503 and the reason.
    using Answer = std::function<void(bool healthy, const std::string& reason)>;

    explicit HealthCheck(WriteQueue& writes);
    ~HealthCheck();  // answers whoever still waits
    HealthCheck(const HealthCheck&) = delete;
    HealthCheck& operator=(const HealthCheck&) = delete;

    void check(Answer answer);
    // The outcome of the store's own background work (checkpoints): empty when it succeeded.
    void reportBackgroundWork(const std::string& error);

    static constexpr auto kAnswerWithin = std::chrono::milliseconds(900);

private:
    struct Waiter {
        Answer answer;
        std::chrono::steady_clock::time_point deadline;
    };
    void probeDone(bool stored);
    void answerAll(std::deque<Waiter> waiters, bool healthy, const std::string& reason);
    void expireLoop();

    WriteQueue& writes_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Waiter> waiters_;
    bool probing_ = false;
    bool stopping_ = false;
    std::string backgroundError_;
    std::thread expirer_;
};

}  // namespace rbserver
