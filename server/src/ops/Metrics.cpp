/*
 * Counts requests and events and renders them as Prometheus text. Counting adds to relaxed
 * atomics, either in the calling thread's Block or in the arrays shared by all threads, and takes
 * no lock once a thread has its block. render() first has snapshot() add the blocks up and copy
 * the shared values, then writes the request counters, the latency histogram and the kSeries table
 * from that one copy. Counting goes on during a scrape, so values read moments apart may be out of
 * step by a few requests.
 */
#include "ops/Metrics.h"

#include <cstdio>
#include <optional>

namespace rbserver {

namespace {
constexpr std::size_t kStatusSlots = Metrics::kStatuses.size();  // last slot: any other status
constexpr std::size_t kBucketSlots = Metrics::kBucketsS.size() + 1;  // last: +Inf
constexpr std::size_t kThreadCounts = static_cast<std::size_t>(Metrics::ThreadCount::count);
}  // namespace

// The loop stops before the last entry, so that slot is never matched by value and serves as the
// fallback: 404 gives slot 4, while 502, which is not listed, gives slot 13.
std::size_t Metrics::statusSlot(unsigned status) {
    for (std::size_t i = 0; i + 1 < kStatusSlots; ++i)
        if (kStatuses[i] == status) return i;
    return kStatusSlots - 1;
}

// One thread's share of the request counters. Only the owning thread adds to it, but a scrape
// reads it at the same time from another thread, which is why the fields are atomic. The buckets
// hold plain counts per slot; render() makes them cumulative.
struct Metrics::Block {
    std::array<std::array<std::atomic<std::uint64_t>, kStatusSlots>, kEndpoints> requests{};
    std::array<std::atomic<std::uint64_t>, kBucketSlots> buckets{};
    std::atomic<std::uint64_t> latencySumUs{0};
    std::array<std::atomic<std::uint64_t>, kThreadCounts> counts{};
};

// Everything a scrape shows, read once.
struct Metrics::Snapshot {
    std::array<std::array<std::uint64_t, kStatusSlots>, kEndpoints> requests{};
    std::array<std::uint64_t, kBucketSlots> buckets{};
    std::uint64_t latencySumUs = 0;
    std::array<std::uint64_t, kThreadCounts> threadCounts{};
    std::array<std::uint64_t, static_cast<std::size_t>(Count::count)> counts{};
    std::array<std::int64_t, static_cast<std::size_t>(Gauge::count)> gauges{};
    // Empty when no callback was given to watchWrites(), which is different from zero writes
    // waiting.
    std::optional<std::size_t> writesWaiting;
    std::optional<std::uint64_t> logLinesDropped;

    std::uint64_t of(Count c) const { return counts[static_cast<std::size_t>(c)]; }
    std::int64_t of(Gauge g) const { return gauges[static_cast<std::size_t>(g)]; }
    std::uint64_t of(ThreadCount c) const { return threadCounts[static_cast<std::size_t>(c)]; }
};

namespace {

using Snapshot = Metrics::Snapshot;
using Count = Metrics::Count;
using Gauge = Metrics::Gauge;
using ThreadCount = Metrics::ThreadCount;

// One series without labels. `value` is empty when the series is not shown (nothing watched).
struct Series {
    const char* name;
    const char* type;
    const char* help;
    // A plain function pointer, so that the table can be constexpr; the lambdas in it must
    // therefore capture nothing and read all they need from the snapshot.
    std::optional<double> (*value)(const Snapshot&);
    bool seconds = false;  // written with six decimals
};

// render() writes these in table order. An entry's name must be unique, since each one gets its
// own HELP and TYPE lines, and a counter kept in nanoseconds has to be divided down to seconds
// here, with the last field set to true.
constexpr Series kSeries[] = {
    {"rallybrawl_wins_stored_total", "counter", "Wins committed to the database.",
     [](const Snapshot& s) -> std::optional<double> { return static_cast<double>(s.of(Count::winsStored)); }},
    {"rallybrawl_repeated_reports_total", "counter",
     "Wins sent again under a report id already stored: answered, not stored again.",
     [](const Snapshot& s) -> std::optional<double> { return static_cast<double>(s.of(Count::repeatedReports)); }},
    {"rallybrawl_write_transactions_total", "counter", "Database transactions of the writers, committed or failed.",
     [](const Snapshot& s) -> std::optional<double> { return static_cast<double>(s.of(Count::transactions)); }},
    {"rallybrawl_write_transaction_seconds_total", "counter", "Time the writers spent in database transactions.",
     [](const Snapshot& s) -> std::optional<double> { return static_cast<double>(s.of(Count::transactionNs)) / 1e9; },
     true},
    {"rallybrawl_replays_stored_total", "counter", "Replays committed to the database.",
     [](const Snapshot& s) -> std::optional<double> { return static_cast<double>(s.of(Count::replaysStored)); }},
    {"rallybrawl_replay_bytes_stored_total", "counter", "Bytes of the replay files committed to the database.",
     [](const Snapshot& s) -> std::optional<double> { return static_cast<double>(s.of(Count::replayBytesStored)); }},
    {"rallybrawl_replays_refused_total", "counter",
     "Replay uploads refused as no replay of this game (cut short, damaged, of another version).",
     [](const Snapshot& s) -> std::optional<double> { return static_cast<double>(s.of(Count::replaysRefused)); }},
    {"rallybrawl_replays_served_total", "counter", "Replay files answered to GET and HEAD (not counting 304 answers).",
     [](const Snapshot& s) -> std::optional<double> { return static_cast<double>(s.of(Count::replaysServed)); }},
    {"rallybrawl_open_connections", "gauge", "Client connections open now.",
     [](const Snapshot& s) -> std::optional<double> { return static_cast<double>(s.of(Gauge::openConnections)); }},
    {"rallybrawl_streams_open", "gauge", "Standings streams open now (each one is also an open connection).",
     [](const Snapshot& s) -> std::optional<double> { return static_cast<double>(s.of(Gauge::openStreams)); }},
    {"rallybrawl_stream_events_total", "counter", "Events written to standings streams (not counting heartbeats).",
     [](const Snapshot& s) -> std::optional<double> { return static_cast<double>(s.of(ThreadCount::streamEvents)); }},
    {"rallybrawl_streams_closed_slow_total", "counter",
     "Standings streams closed because their client read too slowly.",
     [](const Snapshot& s) -> std::optional<double> { return static_cast<double>(s.of(Count::slowStreams)); }},
    {"rallybrawl_streams_refused_total", "counter",
     "Standings streams refused: their address held its streams already, or streams their share of the connections.",
     [](const Snapshot& s) -> std::optional<double> { return static_cast<double>(s.of(Count::streamsRefused)); }},
    {"rallybrawl_streams_ended_total", "counter",
     "Standings streams ended at the end of their lifetime (their clients reconnect).",
     [](const Snapshot& s) -> std::optional<double> { return static_cast<double>(s.of(Count::streamsEnded)); }},
    {"rallybrawl_access_log_lines_left_out_total", "counter",
     "Request lines not written: their kind had its lines of the second, or the log its bytes of the minute.",
     [](const Snapshot& s) -> std::optional<double> { return static_cast<double>(s.of(ThreadCount::logLinesLeftOut)); }},
    {"rallybrawl_access_log_bytes_left_out_total", "counter",
     "Bytes of request lines not written because the log had its bytes of the minute.",
     [](const Snapshot& s) -> std::optional<double> { return static_cast<double>(s.of(ThreadCount::logBytesLeftOut)); }},
    {"rallybrawl_static_bytes_unread", "gauge",
     "Bytes of the web site's files that transfers now in progress may have sent and their clients not read.",
     [](const Snapshot& s) -> std::optional<double> { return static_cast<double>(s.of(Gauge::staticBytesUnread)); }},
    {"rallybrawl_static_refused_total", "counter",
     "Requests for files of the web site answered 503 because the budget of unread bytes was spent.",
     [](const Snapshot& s) -> std::optional<double> { return static_cast<double>(s.of(Count::staticRefused)); }},
    {"rallybrawl_writes_waiting", "gauge", "Reports and health probes received and not yet stored.",
     [](const Snapshot& s) -> std::optional<double> {
         // An empty result makes render() leave out the whole series, its HELP and TYPE lines
         // included, instead of showing a misleading 0.
         if (!s.writesWaiting) return std::nullopt;
         return static_cast<double>(*s.writesWaiting);
     }},
    {"rallybrawl_log_lines_dropped_total", "counter", "Log lines dropped because the log's reader fell behind.",
     [](const Snapshot& s) -> std::optional<double> {
         if (!s.logLinesDropped) return std::nullopt;
         return static_cast<double>(*s.logLinesDropped);
     }},
};

void appendSeries(std::string& out, const Series& series, double value) {
    char number[64];
    // Whole numbers pass through a double, which is exact up to 2^53; they are printed without a
    // decimal point. Only the series in seconds keep a fraction, so 1,500,000 ns appears as
    // 0.001500.
    if (series.seconds) std::snprintf(number, sizeof number, "%.6f", value);
    else std::snprintf(number, sizeof number, "%lld", static_cast<long long>(value));
    out += "# HELP ";
    out += series.name;
    out += ' ';
    out += series.help;
    out += "\n# TYPE ";
    out += series.name;
    out += ' ';
    out += series.type;
    out += '\n';
    out += series.name;
    out += ' ';
    out += number;
    out += '\n';
}

}  // namespace

// The blocks sit behind a pointer because Block is only declared in the header. For the same
// reason the destructor is defaulted in this file, where Block is complete and can be deleted.
Metrics::Metrics() : blocks_(std::make_unique<PerThread<Block>>()) {}
Metrics::~Metrics() = default;

void Metrics::addThreadCount(ThreadCount c, std::uint64_t n) {
    // Relaxed order is enough: the counters are independent, and no other data is published
    // through them.
    blocks_->local().counts[index(c)].fetch_add(n, std::memory_order_relaxed);
}

// Makes three separate additions, to the status count, the bucket and the latency sum, so a scrape
// in between can see the first without the others.
void Metrics::recordRequest(Endpoint endpoint, unsigned status, std::chrono::microseconds latency) {
    Block& b = blocks_->local();
    b.requests[static_cast<std::size_t>(endpoint)][statusSlot(status)].fetch_add(1, std::memory_order_relaxed);
    const double seconds = static_cast<double>(latency.count()) / 1e6;
    // Finds the first bucket whose upper bound is not below the latency, as bounds are inclusive:
    // 700 us passes 0.0001, 0.00025 and 0.0005 and lands in slot 3 (0.001), as does exactly 1,000
    // us. Two seconds pass all 13 bounds and land in slot 13, +Inf.
    std::size_t slot = 0;
    while (slot < kBucketsS.size() && seconds > kBucketsS[slot]) ++slot;
    b.buckets[slot].fetch_add(1, std::memory_order_relaxed);
    b.latencySumUs.fetch_add(static_cast<std::uint64_t>(latency.count()), std::memory_order_relaxed);
}

Metrics::Snapshot Metrics::snapshot() const {
    Snapshot s;
    // The blocks of threads that have ended are still in the list, so their counts stay in the
    // sums and no counter falls when a thread goes away. The list is locked meanwhile, which holds
    // up only threads asking for their first block.
    blocks_->forEach([&s](const Block& b) {
        for (std::size_t e = 0; e < kEndpoints; ++e)
            for (std::size_t k = 0; k < kStatusSlots; ++k)
                s.requests[e][k] += b.requests[e][k].load(std::memory_order_relaxed);
        for (std::size_t k = 0; k < kBucketSlots; ++k) s.buckets[k] += b.buckets[k].load(std::memory_order_relaxed);
        s.latencySumUs += b.latencySumUs.load(std::memory_order_relaxed);
        for (std::size_t k = 0; k < kThreadCounts; ++k) s.threadCounts[k] += b.counts[k].load(std::memory_order_relaxed);
    });
    for (std::size_t k = 0; k < counts_.size(); ++k) s.counts[k] = counts_[k].load(std::memory_order_relaxed);
    for (std::size_t k = 0; k < gauges_.size(); ++k) s.gauges[k] = gauges_[k].load(std::memory_order_relaxed);
    // Calls code given by the owner of the writes, on the scraping thread, so the callback must be
    // safe to run there for as long as scrapes can happen.
    if (waitingWrites_) s.writesWaiting = waitingWrites_();
    // Only a pointer to the log is kept: the log has to outlive the last scrape.
    if (log_) s.logLinesDropped = log_->droppedLines();
    return s;
}

std::string Metrics::render() const {
    const Snapshot s = snapshot();
    std::string out;
    out += "# HELP rallybrawl_http_requests_total HTTP requests by endpoint and status.\n"
           "# TYPE rallybrawl_http_requests_total counter\n";
    for (std::size_t e = 0; e < kEndpoints; ++e)
        for (std::size_t k = 0; k < kStatusSlots; ++k) {
            // Pairs of endpoint and status never seen are left out, which keeps the output short;
            // a series appears with its first request.
            if (s.requests[e][k] == 0) continue;
            // The last slot mixes every unlisted status, so it is labelled "other" and not with
            // the 0 that fills its place in kStatuses.
            const std::string status = k + 1 < kStatusSlots ? std::to_string(kStatuses[k]) : "other";
            out += "rallybrawl_http_requests_total{endpoint=\"";
            out += endpointLabel(static_cast<Endpoint>(e));
            out += "\",status=\"" + status + "\"} " + std::to_string(s.requests[e][k]) + "\n";
        }
    out += "# HELP rallybrawl_http_request_duration_seconds Time from a request's header to its reply.\n"
           "# TYPE rallybrawl_http_request_duration_seconds histogram\n";
    // Prometheus buckets count all requests up to their bound, so the slots are added up along the
    // way: slots holding 2, 3 and 0 are written as 2, 5 and 5.
    std::uint64_t cumulative = 0;
    char le[32];
    for (std::size_t k = 0; k < kBucketSlots; ++k) {
        cumulative += s.buckets[k];
        // %g prints the bounds without trailing zeros, such as 0.00025 or 1. The text is the
        // label's value, so changing the format would start new series.
        if (k < kBucketsS.size()) std::snprintf(le, sizeof le, "%g", kBucketsS[k]);
        else std::snprintf(le, sizeof le, "+Inf");
        out += "rallybrawl_http_request_duration_seconds_bucket{le=\"" + std::string{le} + "\"} " +
               std::to_string(cumulative) + "\n";
    }
    char sum[64];
    std::snprintf(sum, sizeof sum, "%.6f", static_cast<double>(s.latencySumUs) / 1e6);
    out += "rallybrawl_http_request_duration_seconds_sum " + std::string{sum} + "\n";
    // After the loop cumulative holds the sum of all slots, so the count always equals the +Inf
    // bucket, as the format requires.
    out += "rallybrawl_http_request_duration_seconds_count " + std::to_string(cumulative) + "\n";
    for (const Series& series : kSeries)
        if (const auto value = series.value(s)) appendSeries(out, series, *value);
    return out;
}

}  // namespace rbserver
