#pragma once
// Counters for /metrics (Prometheus text format). Each thread counts into its own block, so
// counting costs no shared cache line; a scrape sums the blocks.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "ops/LogWriter.h"
#include "ops/PerThread.h"

namespace rbserver {

enum class Endpoint : std::uint8_t {
    saveUserInfo, updatePushToken, reportAppStarted, saveWin, getStateStandings, standingsEvents,
    healthz, metrics, other, count
};
std::string_view endpointLabel(Endpoint e);

class Metrics {
public:
    Metrics();
    ~Metrics();

    void recordRequest(Endpoint endpoint, unsigned status, std::chrono::microseconds latency);
    // `repeats`: wins sent again under a report id already stored, answered and not stored.
    void addWinsStored(std::uint64_t wins, std::uint64_t repeats = 0) {
        winsStored_.fetch_add(wins, std::memory_order_relaxed);
        if (repeats > 0) repeatedReports_.fetch_add(repeats, std::memory_order_relaxed);
    }
    // One database transaction of the writers, committed or not, and the time it took: with the
    // wins stored, these show how many wins share a commit and what a commit costs.
    void addTransaction(std::chrono::nanoseconds took) {
        transactions_.fetch_add(1, std::memory_order_relaxed);
        transactionNs_.fetch_add(static_cast<std::uint64_t>(took.count()), std::memory_order_relaxed);
    }
    // A request line the access log left out under a flood (AccessLogBudget).
    void countLeftOutLogLine();
    void streamOpened() { openStreams_.fetch_add(1, std::memory_order_relaxed); }
    void streamClosed() { openStreams_.fetch_sub(1, std::memory_order_relaxed); }
    void countSlowStream() { slowStreams_.fetch_add(1, std::memory_order_relaxed); }
    void countStreamEvent();  // an event written to a stream
    void connectionOpened() { openConnections_.fetch_add(1, std::memory_order_relaxed); }
    void connectionClosed() { openConnections_.fetch_sub(1, std::memory_order_relaxed); }

    // Lines the log had to drop are shown too.
    void watchLog(const LogWriter& log) { log_ = &log; }
    // And the writes waiting to be stored, as told by `waiting` (called at each scrape).
    void watchWrites(std::function<std::size_t()> waiting) { waitingWrites_ = std::move(waiting); }

    std::string render() const;

    static constexpr std::array<unsigned, 12> kStatuses = {200, 400, 404, 405, 408, 414,
                                                           429, 431, 500, 503, 0, 0};
    static constexpr std::array<double, 13> kBucketsS = {0.0001, 0.00025, 0.0005, 0.001, 0.0025,
                                                         0.005,  0.01,    0.025,  0.05,  0.1,
                                                         0.25,   0.5,     1.0};
    static constexpr std::size_t kEndpoints = static_cast<std::size_t>(Endpoint::count);
    // The slot of kStatuses a status is counted in; the last one takes every other status.
    static std::size_t statusSlot(unsigned status);

    struct Block;

private:
    Block& threadBlock();

    std::unique_ptr<PerThread<Block>> blocks_;
    std::atomic<std::uint64_t> winsStored_{0};
    std::atomic<std::uint64_t> repeatedReports_{0};
    std::atomic<std::uint64_t> transactions_{0};
    std::atomic<std::uint64_t> transactionNs_{0};
    std::atomic<std::int64_t> openConnections_{0};
    std::atomic<std::int64_t> openStreams_{0};
    std::atomic<std::uint64_t> slowStreams_{0};
    const LogWriter* log_ = nullptr;
    std::function<std::size_t()> waitingWrites_;
};

}  // namespace rbserver
