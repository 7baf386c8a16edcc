/*
 * Turns queued writes into batched transactions, with one thread per store, and keeps the
 * standings cache level with the database. submit() puts an op and its callback into pending_
 * under mutex_. run() takes up to maxBatch of them, and store() applies them, adds their wins to
 * the cache and then calls each callback with the outcome, on the writer thread. stop() lets the
 * writers empty the queue before it joins them.
 */
#include "WriteQueue.h"

#include <algorithm>

namespace rbserver {
namespace {
std::int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

WriteQueue::WriteQueue(std::vector<std::unique_ptr<Store>> stores, StandingsCache& cache,
                       Metrics& metrics, LogWriter& log, Options options)
    : stores_(std::move(stores)), cache_(cache), metrics_(metrics), writeFailed_(log), refreshFailed_(log),
      options_(options) {
    // Fills the cache before any writer exists; if this read throws, there are no threads to join.
    refresh(*stores_.front());
    for (auto& s : stores_) threads_.emplace_back([this, st = s.get()] { run(*st); });
}

WriteQueue::~WriteQueue() { stop(); }

std::int64_t WriteQueue::nowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch()).count();
}

bool WriteQueue::submit(WriteOp&& op, Done&& done) {
    {
        std::lock_guard lock(mutex_);
        // On refusal nothing has been moved yet: the caller still holds op and done, and done is
        // not called.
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
    // Exclusive, so that no batch is between its commit and its cache_.add(). Otherwise, with 10
    // wins stored and 2 just committed, the read would return 12 and the late add would make it
    // 14.
    gate_.lockExclusive();
    try {
        cache_.replace(store.readStandings());
    } catch (...) {
        gate_.unlockExclusive();
        throw;
    }
    gate_.unlockExclusive();
}

bool WriteQueue::store(Store& st, std::vector<Item>& batch) {
    std::vector<WriteOp> ops;
    ops.reserve(batch.size());
    StandingsCounts delta{};
    std::uint64_t wins = 0;
    for (Item& item : batch) {
        if (const auto* w = std::get_if<WinRecord>(&item.op)) {
            StateCounts& c = delta[static_cast<std::size_t>(w->stateIndex)];
            (w->party == Party::democratic ? c.democratic : c.republican) += 1;
            ++wins;
        }
        ops.push_back(std::move(item.op));
    }
    bool stored = true;
    gate_.lockShared();
    try {
        st.applyBatch(ops, nowUs());
        // Only after the commit: a failed batch leaves the cache untouched.
        if (wins > 0) cache_.add(delta);
    } catch (const StoreError& e) {
        stored = false;
        writeFailed_.report(std::string{"database write failed: "} + e.what());
    }
    gate_.unlockShared();
    if (stored) metrics_.addWinsStored(wins);
    // A batch of nothing but pings leaves both times alone, so a ping neither reports nor clears a
    // failure.
    const bool reports = std::any_of(ops.begin(), ops.end(), [](const WriteOp& op) { return !std::holds_alternative<Ping>(op); });
    if (reports) (stored ? lastSuccessNs_ : lastFailureNs_).store(steadyNs(), std::memory_order_relaxed);
    for (Item& item : batch) item.done(stored);
    return stored;
}

bool WriteQueue::writesFailing() const {
    const std::int64_t failed = lastFailureNs_.load(std::memory_order_relaxed);
    // Zero means no failure so far; a success later than the last failure ends the failing state
    // at once.
    if (failed == 0 || failed < lastSuccessNs_.load(std::memory_order_relaxed)) return false;
    return steadyNs() - failed < std::chrono::nanoseconds(kFailureMemory).count();
}

bool WriteQueue::refreshDue() {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastRefresh_ < options_.sharedRefresh) return false;
    // Set before the refresh runs, so a failed one is also retried only after a full interval.
    lastRefresh_ = now;  // under mutex_: one writer refreshes per interval
    return true;
}

void WriteQueue::run(Store& st) {
    std::vector<Item> batch;
    std::unique_lock lock(mutex_);
    for (;;) {
        // The timeout wakes an idle writer too, for a shared store's refresh.
        wake_.wait_for(lock, options_.sharedRefresh, [this] { return stopping_ || !pending_.empty(); });
        if (pending_.empty() && stopping_) return;
        // Other servers' wins reach this one's cache at the latest about a second after they land.
        if (st.isShared() && refreshDue()) {
            lock.unlock();
            try {
                refresh(st);
            } catch (const StoreError& e) {
                refreshFailed_.report(std::string{"standings refresh failed: "} + e.what());
            }
            lock.lock();
        }
        // The wait may have timed out, or another writer emptied the queue while the lock was
        // released.
        if (pending_.empty()) continue;
        const std::size_t n = std::min(pending_.size(), options_.maxBatch);
        for (std::size_t i = 0; i < n; ++i) {
            batch.push_back(std::move(pending_.front()));
            pending_.pop_front();
        }
        lock.unlock();
        store(st, batch);
        batch.clear();
        lock.lock();
    }
}

}  // namespace rbserver
