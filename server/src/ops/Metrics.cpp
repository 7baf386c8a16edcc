#include "ops/Metrics.h"

#include <cstdio>

namespace rbserver {

namespace {
constexpr std::size_t kStatusSlots = Metrics::kStatuses.size();  // last slot: any other status
constexpr std::size_t kBucketSlots = Metrics::kBucketsS.size() + 1;  // last: +Inf

}  // namespace

std::size_t Metrics::statusSlot(unsigned status) {
    for (std::size_t i = 0; i + 1 < kStatusSlots; ++i)
        if (kStatuses[i] == status) return i;
    return kStatusSlots - 1;
}

struct Metrics::Block {
    std::array<std::array<std::atomic<std::uint64_t>, kStatusSlots>, kEndpoints> requests{};
    std::array<std::atomic<std::uint64_t>, kBucketSlots> buckets{};
    std::atomic<std::uint64_t> latencySumUs{0};
    std::atomic<std::uint64_t> logLinesLeftOut{0};
    std::atomic<std::uint64_t> streamEvents{0};
};

std::string_view endpointLabel(Endpoint e) {
    constexpr std::array<std::string_view, Metrics::kEndpoints> labels = {
        "saveuserinfo", "updatepushtoken", "reportappstarted", "savewin", "getstatestandings",
        "standingsevents", "healthz", "metrics", "other"};
    return labels[static_cast<std::size_t>(e)];
}

Metrics::Metrics() : blocks_(std::make_unique<PerThread<Block>>()) {}
Metrics::~Metrics() = default;

Metrics::Block& Metrics::threadBlock() { return blocks_->local(); }

void Metrics::countStreamEvent() { threadBlock().streamEvents.fetch_add(1, std::memory_order_relaxed); }

void Metrics::countLeftOutLogLine() { threadBlock().logLinesLeftOut.fetch_add(1, std::memory_order_relaxed); }

void Metrics::recordRequest(Endpoint endpoint, unsigned status, std::chrono::microseconds latency) {
    Block& b = threadBlock();
    b.requests[static_cast<std::size_t>(endpoint)][statusSlot(status)].fetch_add(1, std::memory_order_relaxed);
    const double seconds = static_cast<double>(latency.count()) / 1e6;
    std::size_t slot = 0;
    while (slot < kBucketsS.size() && seconds > kBucketsS[slot]) ++slot;
    b.buckets[slot].fetch_add(1, std::memory_order_relaxed);
    b.latencySumUs.fetch_add(static_cast<std::uint64_t>(latency.count()), std::memory_order_relaxed);
}

std::string Metrics::render() const {
    std::array<std::array<std::uint64_t, kStatusSlots>, kEndpoints> requests{};
    std::array<std::uint64_t, kBucketSlots> buckets{};
    std::uint64_t sumUs = 0;
    std::uint64_t logLinesLeftOut = 0;
    std::uint64_t streamEvents = 0;
    blocks_->forEach([&](const Block& b) {
        logLinesLeftOut += b.logLinesLeftOut.load(std::memory_order_relaxed);
        streamEvents += b.streamEvents.load(std::memory_order_relaxed);
        for (std::size_t e = 0; e < kEndpoints; ++e)
            for (std::size_t s = 0; s < kStatusSlots; ++s)
                requests[e][s] += b.requests[e][s].load(std::memory_order_relaxed);
        for (std::size_t k = 0; k < kBucketSlots; ++k) buckets[k] += b.buckets[k].load(std::memory_order_relaxed);
        sumUs += b.latencySumUs.load(std::memory_order_relaxed);
    });
    std::string out;
    out += "# HELP rallybrawl_http_requests_total HTTP requests by endpoint and status.\n"
           "# TYPE rallybrawl_http_requests_total counter\n";
    for (std::size_t e = 0; e < kEndpoints; ++e)
        for (std::size_t s = 0; s < kStatusSlots; ++s) {
            if (requests[e][s] == 0) continue;
            const std::string status = s + 1 < kStatusSlots ? std::to_string(kStatuses[s]) : "other";
            out += "rallybrawl_http_requests_total{endpoint=\"";
            out += endpointLabel(static_cast<Endpoint>(e));
            out += "\",status=\"" + status + "\"} " + std::to_string(requests[e][s]) + "\n";
        }
    out += "# HELP rallybrawl_http_request_duration_seconds Time from a request's header to its reply.\n"
           "# TYPE rallybrawl_http_request_duration_seconds histogram\n";
    std::uint64_t cumulative = 0;
    char le[32];
    for (std::size_t k = 0; k < kBucketSlots; ++k) {
        cumulative += buckets[k];
        if (k < kBucketsS.size()) std::snprintf(le, sizeof le, "%g", kBucketsS[k]);
        else std::snprintf(le, sizeof le, "+Inf");
        out += "rallybrawl_http_request_duration_seconds_bucket{le=\"" + std::string{le} + "\"} " +
               std::to_string(cumulative) + "\n";
    }
    char sum[64];
    std::snprintf(sum, sizeof sum, "%.6f", static_cast<double>(sumUs) / 1e6);
    out += "rallybrawl_http_request_duration_seconds_sum " + std::string{sum} + "\n";
    out += "rallybrawl_http_request_duration_seconds_count " + std::to_string(cumulative) + "\n";
    out += "# HELP rallybrawl_wins_stored_total Wins committed to the database.\n"
           "# TYPE rallybrawl_wins_stored_total counter\n"
           "rallybrawl_wins_stored_total " + std::to_string(winsStored_.load()) + "\n";
    out += "# HELP rallybrawl_repeated_reports_total Wins sent again under a report id already stored: answered, "
           "not stored again.\n"
           "# TYPE rallybrawl_repeated_reports_total counter\n"
           "rallybrawl_repeated_reports_total " + std::to_string(repeatedReports_.load()) + "\n";
    out += "# HELP rallybrawl_write_transactions_total Database transactions of the writers, committed or failed.\n"
           "# TYPE rallybrawl_write_transactions_total counter\n"
           "rallybrawl_write_transactions_total " + std::to_string(transactions_.load()) + "\n";
    std::snprintf(sum, sizeof sum, "%.6f", static_cast<double>(transactionNs_.load()) / 1e9);
    out += "# HELP rallybrawl_write_transaction_seconds_total Time the writers spent in database transactions.\n"
           "# TYPE rallybrawl_write_transaction_seconds_total counter\n"
           "rallybrawl_write_transaction_seconds_total " + std::string{sum} + "\n";
    out += "# HELP rallybrawl_open_connections Client connections open now.\n"
           "# TYPE rallybrawl_open_connections gauge\n"
           "rallybrawl_open_connections " + std::to_string(openConnections_.load()) + "\n";
    out += "# HELP rallybrawl_streams_open Standings streams open now (each one is also an open connection).\n"
           "# TYPE rallybrawl_streams_open gauge\n"
           "rallybrawl_streams_open " + std::to_string(openStreams_.load()) + "\n";
    out += "# HELP rallybrawl_stream_events_total Events written to standings streams (not counting heartbeats).\n"
           "# TYPE rallybrawl_stream_events_total counter\n"
           "rallybrawl_stream_events_total " + std::to_string(streamEvents) + "\n";
    out += "# HELP rallybrawl_streams_closed_slow_total Standings streams closed because their client read too slowly.\n"
           "# TYPE rallybrawl_streams_closed_slow_total counter\n"
           "rallybrawl_streams_closed_slow_total " + std::to_string(slowStreams_.load()) + "\n";
    out += "# HELP rallybrawl_access_log_lines_left_out_total Request lines not written because their kind "
           "had its lines of the second already.\n"
           "# TYPE rallybrawl_access_log_lines_left_out_total counter\n"
           "rallybrawl_access_log_lines_left_out_total " + std::to_string(logLinesLeftOut) + "\n";
    if (waitingWrites_) {
        out += "# HELP rallybrawl_writes_waiting Reports and health probes received and not yet stored.\n"
               "# TYPE rallybrawl_writes_waiting gauge\n"
               "rallybrawl_writes_waiting " + std::to_string(waitingWrites_()) + "\n";
    }
    if (log_) {
        out += "# HELP rallybrawl_log_lines_dropped_total Log lines dropped because the log's reader fell behind.\n"
               "# TYPE rallybrawl_log_lines_dropped_total counter\n"
               "rallybrawl_log_lines_dropped_total " + std::to_string(log_->droppedLines()) + "\n";
    }
    return out;
}

}  // namespace rbserver
