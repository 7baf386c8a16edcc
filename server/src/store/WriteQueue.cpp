/*
 * Gathers writes submitted from many threads into chunks and has writer threads, each with its own
 * store, commit a chunk as one batch. submit appends to the last chunk; run takes the front one,
 * store applies it and adds its wins to the standings cache, and handBack reports the outcome to
 * the submitters. Between batches the same threads re-read a shared database's standings and
 * expire old rows. mutex_ guards the queue and the due times, while gate_ keeps a full standings
 * read from falling between a commit and its cache update. After stop, submit refuses writes and
 * the writers drain what is left.
 */
#include "store/WriteQueue.h"

#include <pthread.h>

#include <algorithm>

namespace rbserver {
namespace {
constexpr std::size_t kSpareChunks = 64;  // beyond this an emptied chunk is freed

// Steady time, so that setting the wall clock cannot stretch or cut short the age of a failure.
std::int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

WriteQueue::WriteQueue(std::vector<std::unique_ptr<Store>> stores, StandingsCache& cache,
                       Metrics& metrics, LogWriter& log, Options options)
    : stores_(std::move(stores)), cache_(cache), metrics_(metrics), writeFailed_(log), refreshFailed_(log),
      expiryFailed_(log), options_(options) {
    // Needs at least one store. It runs before any writer exists, so a failed first read leaves
    // the constructor as an exception with no thread to join.
    refresh(*stores_.front());
    for (auto& s : stores_)
        threads_.emplace_back([this, st = s.get()] {
            pthread_setname_np(pthread_self(), "rb-writer");  // as top -H and bench/server show it
            run(*st);
        });
}

// The writers use the stores and the members below them, so they must be joined before any member
// is destroyed.
WriteQueue::~WriteQueue() { stop(); }

std::int64_t WriteQueue::nowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch()).count();
}

WriteQueue::Chunk WriteQueue::spareChunk() {
    if (spare_.empty()) return {};
    Chunk c = std::move(spare_.back());
    spare_.pop_back();
    return c;
}

bool WriteQueue::submit(WriteOp&& op, Done&& done, OutcomeSink* sink) {
    bool newChunk = false;
    {
        std::lock_guard lock(mutex_);
        // Tested before anything is moved from, so a refused caller still holds its op and
        // callback.
        if (stopping_ || pending_ >= options_.maxPending) return false;
        // With maxBatch 512, the 513th waiting write opens a second chunk, which another writer
        // can take.
        newChunk = chunks_.empty() || chunks_.back().size() >= options_.maxBatch;
        if (newChunk) chunks_.push_back(spareChunk());
        chunks_.back().ops.push_back(std::move(op));
        chunks_.back().waiters.push_back({std::move(done), sink});
        ++pending_;
    }
    // Each chunk is one writer's work: a write joining a chunk already announced wakes nobody.
    if (newChunk) wake_.notify_one();
    return true;
}

std::size_t WriteQueue::waiting() {
    std::lock_guard lock(mutex_);
    // run moves a batch from one counter to the other under mutex_, so a write being taken is
    // neither missed nor counted twice here.
    return pending_ + storing_.load(std::memory_order_relaxed);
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
    readAlone([&] { cache_.replace(store.readStandings()); });
}

void WriteQueue::readAlone(const std::function<void()>& read) {
    gate_.lockExclusive();
    try {
        read();
    } catch (...) {
        // A read that throws must still open the gate, or every later batch would wait at it.
        gate_.unlockExclusive();
        throw;
    }
    gate_.unlockExclusive();
}

bool WriteQueue::store(Store& st, Chunk& batch) {
    const std::vector<WriteOp>& ops = batch.ops;
    bool stored = true;
    BatchOutcome outcome;
    // Held over both the commit and the cache update. If a refresh read in between, with 100 wins
    // cached and 3 just committed, it would set the cache to 103 and the add would then make it
    // 106.
    gate_.lockShared();
    const auto started = std::chrono::steady_clock::now();
    try {
        outcome = st.applyBatch(ops, nowUs());
        if (outcome.wins > 0) cache_.add(outcome.added);
    } catch (const StoreError& e) {
        stored = false;
        writeFailed_.report(std::string{"database write failed: "} + e.what());
    }
    metrics_.addTransaction(std::chrono::steady_clock::now() - started);
    gate_.unlockShared();
    if (stored) metrics_.addWinsStored(outcome.wins, outcome.repeats);
    if (stored && outcome.replays > 0) metrics_.addReplaysStored(outcome.replays, outcome.replayBytes);
    const bool reports = std::any_of(ops.begin(), ops.end(), [](const WriteOp& op) { return !std::holds_alternative<Ping>(op); });
    // A batch of pings alone moves neither time, so a successful probe cannot hide that reports
    // are failing.
    if (reports) (stored ? lastSuccessNs_ : lastFailureNs_).store(steadyNs(), std::memory_order_relaxed);
    handBack(batch, stored);
    return stored;
}

// One call per submitting thread: a batch holds the writes of a handful of them.
void WriteQueue::handBack(Chunk& batch, bool stored) {
    struct Group {
        OutcomeSink* sink;
        std::size_t count;
        std::vector<OutcomeSink::Outcome> outcomes;
    };
    std::vector<Group> groups;
    const auto groupOf = [&groups](OutcomeSink* sink) -> Group& {
        for (Group& g : groups)
            if (g.sink == sink) return g;
        return groups.emplace_back(Group{sink, 0, {}});
    };
    // Counts first, so that each group's list is allocated once. Waiters with sinks A, B, A, none,
    // A give A one call with three outcomes and B one call with one; the fourth is called directly
    // on this writer thread.
    for (const Waiter& w : batch.waiters)
        if (w.sink) ++groupOf(w.sink).count;
    for (Group& g : groups) g.outcomes.reserve(g.count);
    for (std::size_t i = 0; i < batch.size(); ++i) {
        Waiter& w = batch.waiters[i];
        if (w.sink) groupOf(w.sink).outcomes.push_back({std::move(w.done), stored, std::move(batch.ops[i])});
        else w.done(stored);
    }
    for (Group& g : groups) g.sink->take(std::move(g.outcomes));
}

bool WriteQueue::writesFailing() const {
    const std::int64_t failed = lastFailureNs_.load(std::memory_order_relaxed);
    // Zero means no failure yet; a later success ends the failing state at once. Otherwise a
    // failure at second 50 still counts at 57 and no longer at 61.
    if (failed == 0 || failed < lastSuccessNs_.load(std::memory_order_relaxed)) return false;
    return steadyNs() - failed < std::chrono::nanoseconds(kFailureMemory).count();
}

// Old wins fold into the daily counts a chunk at a time, between batches: a backlog (the first
// start after an upgrade) goes on every kRetentionBacklogPause, then a check every interval.
bool WriteQueue::expiryDue() {
    if (options_.winsRetention.count() == 0 && options_.replayRetention.count() == 0) return false;
    const auto now = std::chrono::steady_clock::now();
    if (now < nextExpiry_) return false;
    // Moved on before the work starts, so the other writers skip this round; expire brings it
    // forward again when rows are left.
    nextExpiry_ = now + kRetentionInterval;  // under mutex_: one writer at a time
    return true;
}

std::int64_t WriteQueue::cutoffUs(std::chrono::hours retention) {
    const auto before = std::chrono::system_clock::now() - retention;
    return std::chrono::duration_cast<std::chrono::microseconds>(before.time_since_epoch()).count();
}

void WriteQueue::expire(Store& st) {
    bool more = false;
    // Each kind of row has its own try, so a failure with wins does not keep replays from
    // expiring. A failure alone leaves `more` unset, and the next attempt waits the full interval.
    try {
        if (options_.winsRetention.count() > 0) more = st.expire(cutoffUs(options_.winsRetention), kRetentionChunkRows);
    } catch (const StoreError& e) {
        expiryFailed_.report(std::string{"retention of old wins failed: "} + e.what());
    }
    try {
        if (options_.replayRetention.count() > 0 &&
            st.expireReplays(cutoffUs(options_.replayRetention), kRetentionChunkRows))
            more = true;
    } catch (const StoreError& e) {
        expiryFailed_.report(std::string{"retention of old replays failed: "} + e.what());
    }
    if (more) {
        std::lock_guard lock(mutex_);
        nextExpiry_ = std::chrono::steady_clock::now() + kRetentionBacklogPause;
    }
}

bool WriteQueue::refreshDue() {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastRefresh_ < options_.sharedRefresh) return false;
    // Set before the read, so a failed refresh is tried again only after another interval.
    lastRefresh_ = now;  // under mutex_: one writer refreshes per interval
    return true;
}

void WriteQueue::run(Store& st) {
    Chunk batch;
    std::unique_lock lock(mutex_);
    for (;;) {
        // The timeout lets an idle writer get round to the refresh and expiry checks below.
        wake_.wait_for(lock, options_.sharedRefresh, [this] { return stopping_ || !chunks_.empty(); });
        // Stopping alone is not enough to leave: chunks still waiting are stored first.
        if (chunks_.empty() && stopping_) return;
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
        if (expiryDue()) {
            lock.unlock();
            expire(st);
            lock.lock();
        }
        // The wait may have timed out, or another writer may have taken the chunks while the lock
        // was released.
        if (chunks_.empty()) continue;
        // batch was cleared after its last use, so the swap leaves an empty chunk at the front
        // whose vectors keep their capacity for spareChunk to hand out.
        std::swap(batch, chunks_.front());
        if (spare_.size() < kSpareChunks) spare_.push_back(std::move(chunks_.front()));
        chunks_.pop_front();
        pending_ -= batch.size();
        storing_.fetch_add(batch.size(), std::memory_order_relaxed);
        // More chunks than one writer: the next writer starts on them while this one stores.
        if (!chunks_.empty()) wake_.notify_one();
        lock.unlock();
        const std::size_t taken = batch.size();
        store(st, batch);
        storing_.fetch_sub(taken, std::memory_order_relaxed);
        batch.clear();
        lock.lock();
    }
}

}  // namespace rbserver
