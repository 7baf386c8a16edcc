#pragma once
// What the server answers: the game's five endpoints, /healthz and /metrics. Knows nothing of
// sockets; the HTTP layer hands it a GET and a way to reply.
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
};

// Called exactly once per request, possibly later and on another thread.
using ReplyFn = std::function<void(HttpReply)>;

struct RateLimits {
    RateLimiter* perPlayer = nullptr;  // wins of one player at one address; null: no limit
    RateLimiter* addressWins = nullptr;
    RateLimiter* addressReports = nullptr;  // registrations, push tokens and start reports
};

class GameService {
public:
    GameService(WriteQueue& writes, StandingsCache& standings, Metrics& metrics, HealthCheck& health,
                RateLimits limits);

    // While the watch finds the data folder not intact, every write is refused (503). Set before
    // the server starts; it must outlive the service.
    void watchDataFolder(const DataDirWatch* watch) { folder_ = watch; }

    // `client`: the key the client's limits are kept under (see limitKey). `outcomes`: where the
    // replies of stored writes are made (null: on the writer thread).
    void handle(Endpoint endpoint, std::string_view query, std::string_view client, ReplyFn reply,
                OutcomeSink* outcomes = nullptr);

private:
    void handleReport(ReportKind kind, std::string_view query, std::string_view client, ReplyFn reply,
                      OutcomeSink* outcomes);
    void handleHealth(ReplyFn reply);
    RateLimiter::Decision allow(const WriteOp& op, std::string_view client);
    void submit(WriteOp op, ReplyFn reply, std::string_view okBody, OutcomeSink* outcomes);

    WriteQueue& writes_;
    StandingsCache& standings_;
    Metrics& metrics_;
    HealthCheck& health_;
    RateLimits limits_;
    const DataDirWatch* folder_ = nullptr;
};

}  // namespace rbserver
