#pragma once
// Group commit: writes from many connections wait here and are stored by writer threads (one
// per database connection) in shared transactions. A write is acknowledged only after the
// transaction holding it has committed.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "ops/LogWriter.h"
#include "ops/Metrics.h"
#include "ops/RepeatedMessage.h"
#include "service/StandingsCache.h"
#include "store/OutcomeSink.h"
#include "store/Store.h"
#include "store/WriteGate.h"

namespace rbserver {

class WriteQueue {
public:
    // Runs on a writer thread, or on the submitting thread when it gave an OutcomeSink.
    using Done = std::function<void(bool stored)>;

    struct Options {
        std::size_t maxPending = 100'000;  // more waiting writes are refused (503)
        std::size_t maxBatch = 512;        // writes per transaction
        std::chrono::milliseconds sharedRefresh{1000};  // standings re-read on a shared database
        // Wins older than this fold into daily counts, report ids older than this are forgotten;
        // 0: every win and id is kept.
        std::chrono::hours winsRetention{90 * 24};
        // Replays older than this are deleted; 0: every replay is kept.
        std::chrono::hours replayRetention{30 * 24};
    };

    // Takes one store per writer thread; loads the standings before returning.
    WriteQueue(std::vector<std::unique_ptr<Store>> stores, StandingsCache& cache, Metrics& metrics,
               LogWriter& log, Options options);
    ~WriteQueue();
    WriteQueue(const WriteQueue&) = delete;
    WriteQueue& operator=(const WriteQueue&) = delete;

    // False when the queue is full or stopped: `done` is then left to the caller, never called.
    // With a `sink`, the outcome goes back through it together with the rest of its batch.
    bool submit(WriteOp&& op, Done&& done, OutcomeSink* sink = nullptr);
    // Stores what is waiting, then ends the writer threads.
    void stop();
    // Runs `read` while no batch of this process is between its commit and the cache (the
    // standings refresh's own gate), so a fresh read of counters may replace the cache's.
    void readAlone(const std::function<void()>& read);
    // Writes submitted and not yet answered: waiting for a writer or being stored.
    std::size_t waiting();
    // True while the latest batch of reports failed, for kFailureMemory after it: a store that
    // takes a small probe row may still refuse the game's writes (a disk nearly full).
    bool writesFailing() const;
    static constexpr auto kFailureMemory = std::chrono::seconds(10);
    static constexpr auto kRetentionInterval = std::chrono::minutes(1);
    static constexpr auto kRetentionBacklogPause = std::chrono::milliseconds(100);
    static constexpr std::size_t kRetentionChunkRows = 2000;  // a few milliseconds of the writer

private:
    struct Waiter {
        Done done;
        OutcomeSink* sink;
    };
    // At most maxBatch writes: what one writer takes at a time. The writes lie side by side, as
    // the store takes them.
    struct Chunk {
        std::vector<WriteOp> ops;
        std::vector<Waiter> waiters;  // one per op
        std::size_t size() const { return ops.size(); }
        void clear() {
            ops.clear();
            waiters.clear();
        }
    };
    void run(Store& store);
    bool store(Store& store, Chunk& batch);
    static void handBack(Chunk& batch, bool stored);
    Chunk spareChunk();  // with mutex_ held
    void refresh(Store& store);
    bool refreshDue();  // with mutex_ held
    bool expiryDue();   // with mutex_ held
    void expire(Store& store);
    static std::int64_t nowUs();
    // Microseconds since 1970 of the moment `retention` ago.
    static std::int64_t cutoffUs(std::chrono::hours retention);

    std::vector<std::unique_ptr<Store>> stores_;
    StandingsCache& cache_;
    Metrics& metrics_;
    RepeatedMessage writeFailed_;
    RepeatedMessage refreshFailed_;
    RepeatedMessage expiryFailed_;
    Options options_;
    std::mutex mutex_;
    std::condition_variable wake_;
    // Waiting writes in arrival order, cut into batches as they come: a writer takes one chunk in
    // constant time, so the submitting threads never wait behind a batch being taken apart.
    std::deque<Chunk> chunks_;
    std::vector<Chunk> spare_;  // emptied chunks, kept for their capacity
    std::size_t pending_ = 0;
    std::atomic<std::size_t> storing_{0};  // taken by writers, not yet handed back
    bool stopping_ = false;
    std::chrono::steady_clock::time_point lastRefresh_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point nextExpiry_ = std::chrono::steady_clock::now();  // at start
    std::atomic<std::int64_t> lastFailureNs_{0};  // steady clock; 0: never
    std::atomic<std::int64_t> lastSuccessNs_{0};
    WriteGate gate_;
    std::vector<std::thread> threads_;
};

}  // namespace rbserver
