#pragma once
// What the server answers: the game's five endpoints, its replays, /healthz and /metrics. Knows
// nothing of sockets; the HTTP layer hands it a request (a GET, or the body of a POST) and a way
// to reply.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ops/Metrics.h"
#include "service/HealthCheck.h"
#include "service/RateLimiter.h"
#include "service/RequestValidator.h"
#include "service/Routes.h"
#include "service/StandingsCache.h"
#include "store/DataDirWatch.h"
#include "store/WriteQueue.h"

namespace rbserver {

struct HttpReply {
    unsigned status = 200;
    std::string body;
    std::string_view contentType = "text/plain; charset=utf-8";
    unsigned retryAfterS = 0;  // 429: when to come back
    std::string_view cacheControl{};  // empty: no Cache-Control header
    std::string etag{};               // empty: none
};

// One request as the service sees it.
struct ServiceRequest {
    Endpoint endpoint = Endpoint::other;
    std::string_view path;   // without the query
    std::string_view query;
    std::string_view client;  // the key the client's limits are kept under (see limitKey)
    std::string body;         // a POST's
    std::string_view ifNoneMatch;
};

// Called exactly once per request, possibly later and on another thread.
using ReplyFn = std::function<void(HttpReply)>;

struct RateLimits {
    RateLimiter* perPlayer = nullptr;  // wins of one player at one address; null: no limit
    RateLimiter* addressWins = nullptr;
    RateLimiter* addressReports = nullptr;  // registrations, push tokens and start reports
    RateLimiter* addressReplays = nullptr;  // replay uploads
};

class ReplayReads;

class GameService {
public:
    GameService(WriteQueue& writes, StandingsCache& standings, Metrics& metrics, HealthCheck& health,
                RateLimits limits);

    // While the watch finds the data folder not intact, every write is refused (503). Set before
    // the server starts; it must outlive the service.
    void watchDataFolder(const DataDirWatch* watch) { folder_ = watch; }
    // Where stored replays are read back; without it GET .../replays/ID answers 404. Set before
    // the server starts; it must outlive the service.
    void readReplaysFrom(ReplayReads* reads) { replayReads_ = reads; }

    // `outcomes`: where the replies of stored writes are made (null: on the writer thread).
    void handle(ServiceRequest request, ReplyFn reply, OutcomeSink* outcomes = nullptr);

    // A replay file as it is answered: cacheable for ever (it never changes under its id).
    static constexpr std::string_view kReplayType = "application/octet-stream";
    static constexpr std::string_view kReplayCache = "public, max-age=31536000, immutable";

private:
    void handleReport(ReportKind kind, std::string_view query, std::string_view client, ReplyFn reply,
                      OutcomeSink* outcomes);
    void handleUpload(std::string file, std::string_view client, ReplyFn reply, OutcomeSink* outcomes);
    void handleReplayFile(std::string_view id, std::string_view ifNoneMatch, ReplyFn reply);
    void handleHealth(ReplyFn reply);
    RateLimiter::Decision allow(const WriteOp& op, std::string_view client);
    void submit(WriteOp op, ReplyFn reply, HttpReply ok, OutcomeSink* outcomes);

    WriteQueue& writes_;
    StandingsCache& standings_;
    Metrics& metrics_;
    HealthCheck& health_;
    RateLimits limits_;
    const DataDirWatch* folder_ = nullptr;
    ReplayReads* replayReads_ = nullptr;
};

}  // namespace rbserver
