#include "WriteQueue.h"

namespace rbserver {

WriteQueue::WriteQueue(std::vector<std::unique_ptr<Store>> stores, StandingsCache& cache,
                       Metrics& metrics, LogWriter& log, Options options)
    : stores_(std::move(stores)), cache_(cache), metrics_(metrics), log_(log), options_(options) {
    refresh(*stores_.front());
    for (auto& s : stores_) threads_.emplace_back([this, st = s.get()] { run(*st); });
}

WriteQueue::~WriteQueue() { stop(); }

std::int64_t WriteQueue::nowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch()).count();
}

bool WriteQueue::submit(WriteOp op, Done done) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || pending_.size() >= options_.maxPending) return false;
        pending_.push_back({std::move(op), std::move(done)});
    }
    wake_.notify_one();
    return true;
}

void WriteQueue::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_)
        if (t.joinable()) t.join();
}

void WriteQueue::refresh(Store& store) {
    const std::uint64_t ticket = cache_.ticket();
    cache_.install(store.readStandings(), ticket);
}

bool WriteQueue::store(Store& st, std::vector<Item>& batch) {
    std::vector<WriteOp> ops;
    ops.reserve(batch.size());
    std::uint64_t wins = 0;
    for (Item& item : batch) {
        wins += std::holds_alternative<WinRecord>(item.op) ? 1 : 0;
        ops.push_back(std::move(item.op));
    }
    bool stored = true;
    try {
        st.applyBatch(ops, nowUs());
        if (wins > 0) refresh(st);
    } catch (const StoreError& e) {
        stored = false;
        log_.message(std::string{"database write failed: "} + e.what());
    }
    if (stored) metrics_.addWinsStored(wins);
    for (Item& item : batch) item.done(stored);
    return stored && wins > 0;
}

void WriteQueue::run(Store& st) {
    std::vector<Item> batch;
    auto lastRefresh = std::chrono::steady_clock::now();
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait_for(lock, options_.sharedRefresh, [this] { return stopping_ || !pending_.empty(); });
        if (pending_.empty()) {
            if (stopping_) return;
            if (st.isShared() && std::chrono::steady_clock::now() - lastRefresh >= options_.sharedRefresh) {
                lock.unlock();
                try {
                    refresh(st);
                } catch (const StoreError& e) {
                    log_.message(std::string{"standings refresh failed: "} + e.what());
                }
                lastRefresh = std::chrono::steady_clock::now();
                lock.lock();
            }
            continue;
        }
        const std::size_t n = std::min(pending_.size(), options_.maxBatch);
        for (std::size_t i = 0; i < n; ++i) {
            batch.push_back(std::move(pending_.front()));
            pending_.pop_front();
        }
        lock.unlock();
        if (store(st, batch)) lastRefresh = std::chrono::steady_clock::now();
        batch.clear();
        lock.lock();
    }
}

}  // namespace rbserver
