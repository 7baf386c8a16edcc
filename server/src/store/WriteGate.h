#pragma once
// Lets many writer threads commit at once, or one standings refresh run alone. A refresh that
// runs alone sees exactly the commits whose counts are already in the cache, so the cache can
// add each local commit's counts instead of re-reading the database after every batch.
// A waiting refresh goes before new writers, so a busy server still refreshes.
#include <condition_variable>
#include <mutex>

namespace rbserver {

class WriteGate {
public:
    void lockShared() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !exclusive_ && exclusiveWaiting_ == 0; });
        ++shared_;
    }
    void unlockShared() {
        std::lock_guard lock(mutex_);
        if (--shared_ == 0) changed_.notify_all();
    }
    void lockExclusive() {
        std::unique_lock lock(mutex_);
        ++exclusiveWaiting_;
        changed_.wait(lock, [this] { return !exclusive_ && shared_ == 0; });
        --exclusiveWaiting_;
        exclusive_ = true;
    }
    void unlockExclusive() {
        std::lock_guard lock(mutex_);
        exclusive_ = false;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int shared_ = 0;
    int exclusiveWaiting_ = 0;
    bool exclusive_ = false;
};

}  // namespace rbserver
