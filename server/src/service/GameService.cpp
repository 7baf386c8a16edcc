#include "service/GameService.h"

#include <array>
#include <utility>

#include "http/HeaderValues.h"
#include "platform/replay/ReplayFile.h"
#include "service/ReplayIds.h"
#include "store/ReplayReads.h"

namespace rbserver {
namespace {

HttpReply text(unsigned status, std::string body) { return {status, std::move(body) + "\n"}; }

// What a write's reply becomes once its batch has committed, or failed.
struct ReplyWhenStored {
    ReplyFn reply;
    HttpReply ok;
    void operator()(bool stored) const { reply(stored ? ok : text(503, "database unavailable")); }
};

HttpReply noSuchReplay() {
    HttpReply r = text(404, "no such replay");
    r.cacheControl = "no-cache";  // not kept: the answer for an id is never the file's
    return r;
}

}  // namespace

GameService::GameService(WriteQueue& writes, StandingsCache& standings, Metrics& metrics, HealthCheck& health,
                         RateLimits limits)
    : writes_(writes), standings_(standings), metrics_(metrics), health_(health), limits_(limits) {}

void GameService::handle(ServiceRequest request, ReplyFn reply, OutcomeSink* outcomes) {
    const std::string_view query = request.query;
    const std::string_view client = request.client;
    switch (request.endpoint) {
        case Endpoint::saveUserInfo:
            return handleReport(ReportKind::saveUserInfo, query, client, std::move(reply), outcomes);
        case Endpoint::updatePushToken:
            return handleReport(ReportKind::updatePushToken, query, client, std::move(reply), outcomes);
        case Endpoint::reportAppStarted:
            return handleReport(ReportKind::reportAppStarted, query, client, std::move(reply), outcomes);
        case Endpoint::saveWin:
            return handleReport(ReportKind::saveWin, query, client, std::move(reply), outcomes);
        case Endpoint::uploadReplay:
            return handleUpload(std::move(request.body), client, std::move(reply), outcomes);
        case Endpoint::replayFile:
            return handleReplayFile(pathRest(Endpoint::replayFile, request.path), request.ifNoneMatch, std::move(reply));
        case Endpoint::getStateStandings:
            return reply({200, *standings_.reply(), "text/plain"});
        case Endpoint::healthz:
            return handleHealth(std::move(reply));
        case Endpoint::metrics:
            return reply({200, metrics_.render(), "text/plain; version=0.0.4; charset=utf-8"});
        case Endpoint::standingsEvents:  // the HTTP layer's own: a stream, not a reply
        case Endpoint::replayPage:       // the web site's page, where there is a site
        case Endpoint::other:
        case Endpoint::count:
            break;
    }
    reply(text(404, "not found"));
}

RateLimiter::Decision GameService::allow(const WriteOp& op, std::string_view client) {
    const auto now = RateLimiter::Clock::now();
    if (std::holds_alternative<ReplayUpload>(op))
        return limits_.addressReplays ? limits_.addressReplays->take(client, now) : RateLimiter::Decision{};
    const auto* win = std::get_if<WinRecord>(&op);
    if (!win) return limits_.addressReports ? limits_.addressReports->take(client, now) : RateLimiter::Decision{};
    // The address is asked first, so that an address over its limit makes no new player buckets;
    // its token is taken last, so that a player over its own limit does not use up its
    // neighbours' share.
    if (limits_.addressWins)
        if (const auto d = limits_.addressWins->peek(client, now); !d.allowed) return d;
    if (limits_.perPlayer)
        if (const auto d = limits_.perPlayer->take(client, win->playerId, now); !d.allowed) return d;
    return limits_.addressWins ? limits_.addressWins->take(client, now) : RateLimiter::Decision{};
}

void GameService::handleReport(ReportKind kind, std::string_view query, std::string_view client,
                               ReplyFn reply, OutcomeSink* outcomes) {
    const auto params = parseQuery(query);
    if (!params) return reply(text(400, "malformed percent escape in query"));
    ValidationResult result = validateReport(kind, *params);
    if (auto* rejected = std::get_if<Rejection>(&result)) return reply(text(400, rejected->reason));
    WriteOp& op = std::get<WriteOp>(result);
    if (const auto d = allow(op, client); !d.allowed) {
        HttpReply refused = text(429, std::holds_alternative<WinRecord>(op) ? "too many wins, slow down"
                                                                            : "too many reports, slow down");
        refused.retryAfterS = static_cast<unsigned>(d.retryAfter.count());
        return reply(std::move(refused));
    }
    submit(std::move(op), std::move(reply), HttpReply{200, "OK"}, outcomes);
}

// The file is stored as it came once it reads as a replay of this game: every size, name and
// event within its bounds, of this game's simulation version. Nothing else is kept with it.
void GameService::handleUpload(std::string file, std::string_view client, ReplyFn reply, OutcomeSink* outcomes) {
    try {
        (void)rb::decodeReplay(file);
    } catch (const rb::ReplayError& e) {
        metrics_.add(Metrics::Count::replaysRefused);
        return reply(text(400, e.what()));
    }
    WriteOp op = ReplayUpload{newReplayId(), std::move(file)};
    if (const auto d = allow(op, client); !d.allowed) {
        HttpReply refused = text(429, "too many replays, slow down");
        refused.retryAfterS = static_cast<unsigned>(d.retryAfter.count());
        return reply(std::move(refused));
    }
    const std::string& id = std::get<ReplayUpload>(op).id;
    HttpReply created{201, "{\"id\":\"" + id + "\",\"url\":\"/r/" + id + "\"}\n", "application/json"};
    submit(std::move(op), std::move(reply), std::move(created), outcomes);
}

void GameService::handleReplayFile(std::string_view id, std::string_view ifNoneMatch, ReplyFn reply) {
    if (!replayReads_ || !isReplayId(id)) return reply(noSuchReplay());
    std::string etag = "\"" + std::string{id} + "\"";
    // The file under an id never changes: a copy the client holds is current, whatever its age.
    if (!ifNoneMatch.empty() && etagMatches(ifNoneMatch, etag))
        return reply(HttpReply{304, {}, kReplayType, 0, kReplayCache, std::move(etag)});
    auto answer = [this, reply, etag](ReplayReads::Outcome outcome, std::string file) {
        switch (outcome) {
            case ReplayReads::Outcome::found:
                metrics_.add(Metrics::Count::replaysServed);
                return reply(HttpReply{200, std::move(file), kReplayType, 0, kReplayCache, etag});
            case ReplayReads::Outcome::missing: return reply(noSuchReplay());
            case ReplayReads::Outcome::failed: return reply(text(503, "database unavailable"));
        }
    };
    if (!replayReads_->read(std::string{id}, std::move(answer))) reply(text(503, "server busy"));
}

void GameService::handleHealth(ReplyFn reply) {
    const HealthCheck::Verdict v = health_.verdict();
    reply(text(v.healthy ? 200 : 503, v.reason));
}

void GameService::submit(WriteOp op, ReplyFn reply, HttpReply ok, OutcomeSink* outcomes) {
    // What the server would store now, its next start would never see.
    if (folder_ && !folder_->intact()) return reply(text(503, "data folder gone or replaced"));
    WriteQueue::Done done = ReplyWhenStored{std::move(reply), std::move(ok)};
    // A refused submit leaves `done` here: the queue is full or the server is stopping.
    if (!writes_.submit(std::move(op), std::move(done), outcomes))
        done.target<ReplyWhenStored>()->reply(text(503, "server busy"));
}

}  // namespace rbserver
