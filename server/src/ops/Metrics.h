#pragma once
// Counters for /metrics (Prometheus text format). What every request counts goes into a block of
// each thread's own (PerThread), so counting costs no shared cache line; what happens once a
// batch or a connection is counted in shared atomics. A scrape sums them, and writes every series
// from one table (Metrics.cpp): a new counter is an entry there and a name here.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ops/LogWriter.h"
#include "ops/PerThread.h"
#include "service/Routes.h"

namespace rbserver {


class Metrics {
public:
    // Events counted in shared atomics: rare enough (a batch, a connection) not to contend.
    enum class Count : std::uint8_t {
        winsStored, repeatedReports, transactions, transactionNs, slowStreams, streamsRefused, streamsEnded,
        staticRefused, replaysStored, replayBytesStored, replaysRefused, replaysServed, count
    };
    // Values that go up and down.
    enum class Gauge : std::uint8_t { openConnections, openStreams, staticBytesUnread, count };
    // Counted in each thread's block: once a request or a stream write.
    enum class ThreadCount : std::uint8_t { logLinesLeftOut, logBytesLeftOut, streamEvents, count };

    Metrics();
    ~Metrics();

    void recordRequest(Endpoint endpoint, unsigned status, std::chrono::microseconds latency);
    void add(Count c, std::uint64_t n = 1) { counts_[index(c)].fetch_add(n, std::memory_order_relaxed); }
    void addToGauge(Gauge g, std::int64_t delta) { gauges_[index(g)].fetch_add(delta, std::memory_order_relaxed); }
    void addThreadCount(ThreadCount c, std::uint64_t n = 1);

    // `repeats`: wins sent again under a report id already stored, answered and not stored.
    void addWinsStored(std::uint64_t wins, std::uint64_t repeats = 0) {
        add(Count::winsStored, wins);
        if (repeats > 0) add(Count::repeatedReports, repeats);
    }
    // Replays committed to the database, and their files' bytes.
    void addReplaysStored(std::uint64_t replays, std::uint64_t bytes) {
        add(Count::replaysStored, replays);
        add(Count::replayBytesStored, bytes);
    }
    // One database transaction of the writers, committed or not, and the time it took: with the
    // wins stored, these show how many wins share a commit and what a commit costs.
    void addTransaction(std::chrono::nanoseconds took) {
        add(Count::transactions);
        add(Count::transactionNs, static_cast<std::uint64_t>(took.count()));
    }
    // A request line the access log left out under a flood, and its bytes (0: not made).
    void countLeftOutLogLine(std::size_t bytes) {
        addThreadCount(ThreadCount::logLinesLeftOut);
        if (bytes > 0) addThreadCount(ThreadCount::logBytesLeftOut, bytes);
    }
    void streamOpened() { addToGauge(Gauge::openStreams, 1); }
    void streamClosed() { addToGauge(Gauge::openStreams, -1); }
    void countSlowStream() { add(Count::slowStreams); }
    void countStreamEvent() { addThreadCount(ThreadCount::streamEvents); }
    void connectionOpened() { addToGauge(Gauge::openConnections, 1); }
    void connectionClosed() { addToGauge(Gauge::openConnections, -1); }

    // Lines the log had to drop are shown too.
    void watchLog(const LogWriter& log) { log_ = &log; }
    // And the writes waiting to be stored, as told by `waiting` (called at each scrape).
    void watchWrites(std::function<std::size_t()> waiting) { waitingWrites_ = std::move(waiting); }

    std::string render() const;

    static constexpr std::array<unsigned, 14> kStatuses = {200, 201, 304, 400, 404, 405, 408,
                                                           413, 414, 429, 431, 500, 503, 0};
    static constexpr std::array<double, 13> kBucketsS = {0.0001, 0.00025, 0.0005, 0.001, 0.0025,
                                                         0.005,  0.01,    0.025,  0.05,  0.1,
                                                         0.25,   0.5,     1.0};
    // The slot of kStatuses a status is counted in; the last one takes every other status.
    static std::size_t statusSlot(unsigned status);

    struct Block;
    struct Snapshot;

private:
    template <typename E>
    static constexpr std::size_t index(E e) {
        return static_cast<std::size_t>(e);
    }
    Snapshot snapshot() const;

    std::unique_ptr<PerThread<Block>> blocks_;
    std::array<std::atomic<std::uint64_t>, static_cast<std::size_t>(Count::count)> counts_{};
    std::array<std::atomic<std::int64_t>, static_cast<std::size_t>(Gauge::count)> gauges_{};
    const LogWriter* log_ = nullptr;
    std::function<std::size_t()> waitingWrites_;
};

}  // namespace rbserver
