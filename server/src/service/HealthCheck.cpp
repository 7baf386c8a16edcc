#include "service/HealthCheck.h"

namespace rbserver {
namespace {
constexpr auto kExpiryTick = std::chrono::milliseconds(50);
}

HealthCheck::HealthCheck(WriteQueue& writes) : writes_(writes), expirer_([this] { expireLoop(); }) {}

HealthCheck::~HealthCheck() {
    std::deque<Waiter> left;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        left.swap(waiters_);
    }
    wake_.notify_all();
    expirer_.join();
    answerAll(std::move(left), false, "server stopping");
}

void HealthCheck::check(Answer answer) {
    std::string background;
    {
        std::lock_guard lock(mutex_);
        background = backgroundError_;
        if (background.empty()) {
            waiters_.push_back({std::move(answer), std::chrono::steady_clock::now() + kAnswerWithin});
            if (probing_) return;
            probing_ = true;
        }
    }
    if (!background.empty()) return answer(false, "database cannot write: " + background);
    wake_.notify_all();
    if (!writes_.submit(Ping{}, [this](bool stored) { probeDone(stored); })) probeDone(false);
}

void HealthCheck::probeDone(bool stored) {
    std::deque<Waiter> waiting;
    std::string background;
    {
        std::lock_guard lock(mutex_);
        probing_ = false;
        waiting.swap(waiters_);
        background = backgroundError_;
    }
    if (!stored || writes_.writesFailing()) return answerAll(std::move(waiting), false, "database cannot write");
    if (!background.empty()) return answerAll(std::move(waiting), false, "database cannot write: " + background);
    answerAll(std::move(waiting), true, "ok");
}

void HealthCheck::reportBackgroundWork(const std::string& error) {
    std::lock_guard lock(mutex_);
    backgroundError_ = error;
}

void HealthCheck::answerAll(std::deque<Waiter> waiters, bool healthy, const std::string& reason) {
    for (Waiter& w : waiters) w.answer(healthy, reason);
}

void HealthCheck::expireLoop() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (waiters_.empty()) {
            wake_.wait(lock, [this] { return stopping_ || !waiters_.empty(); });
            continue;
        }
        wake_.wait_for(lock, kExpiryTick);
        const auto now = std::chrono::steady_clock::now();
        std::deque<Waiter> expired;
        while (!waiters_.empty() && waiters_.front().deadline <= now) {
            expired.push_back(std::move(waiters_.front()));
            waiters_.pop_front();
        }
        if (expired.empty()) continue;
        lock.unlock();
        answerAll(std::move(expired), false, "database not answering");
        lock.lock();
    }
}

}  // namespace rbserver
