#pragma once
// The standings as a stream of events (text/event-stream): what every open stream is sent, cut
// from the standings at most once an interval. Thread-safe; knows nothing of sockets.
//
// An event's id names the standings it leaves its client with: 16 hexadecimal digits of a 64-bit
// FNV-1a hash of the standings reply at that moment. Any server on the same database that shows
// (or recently showed) those standings can tell a reconnecting client what it missed, after a
// restart too; an id it does not know gets every state's line, which is always a correct answer.
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/WriteOps.h"

namespace rbserver {

using StateSet = std::bitset<rbdata::kStateCount>;

// Bytes written to streams, shared by every stream that sends them. `framed` holds them as one
// HTTP/1.1 chunk; the bare bytes (for HTTP/1.0 clients) lie inside it.
struct StreamPiece {
    std::shared_ptr<const std::string> framed;
    std::uint32_t bareAt = 0;
    std::uint32_t bareSize = 0;

    static StreamPiece of(std::string_view bare);
    std::string_view bytes(bool chunked) const {
        return chunked ? std::string_view{*framed} : std::string_view{*framed}.substr(bareAt, bareSize);
    }
};

class StandingsFeed {
public:
    static constexpr std::size_t kDefaultHistory = 4096;  // change sets kept for reconnecting clients

    explicit StandingsFeed(std::size_t history = kDefaultHistory);

    // The standings as they are now; called on every change of the cache, from any thread.
    void update(const StandingsCounts& counts);
    // Called when an update leaves something to send and none was waiting before (on the
    // updating thread, which must not wait on the feed's callers).
    void onPending(std::function<void()> wake);

    struct Cut {
        StreamPiece event;  // the changed lines with their id
        std::uint64_t seq;  // this cut's number
    };
    // What changed since the last cut, as one event; nullopt when nothing did.
    std::optional<Cut> cut();

    struct Opening {
        std::optional<StreamPiece> event;  // none: the client misses nothing
        std::uint64_t seq;                 // the cut the stream goes on from
    };
    // The first event of a stream: every state's line, or after `lastEventId` (a reconnect) the
    // lines that changed since that id when this server still knows it; as the standings are
    // now, the changes not yet cut included.
    Opening open(std::string_view lastEventId) const;

    // "id: ...\ndata: NAME,DEMOCRATIC,REPUBLICAN\n...\n" for the states in `which`.
    static std::string eventText(const StandingsCounts& counts, const StateSet& which);
    static std::string idOf(const StandingsCounts& counts);

private:
    struct Change {
        std::uint64_t seq;
        std::string id;
        StateSet changed;
    };
    const Change* find(std::string_view id) const;  // with mutex_ held; newest first

    mutable std::mutex mutex_;
    StandingsCounts latest_{};
    StandingsCounts cutCounts_{};  // as of the last cut
    std::string cutId_;
    std::uint64_t seq_ = 0;
    bool pending_ = false;
    std::function<void()> wake_;
    std::size_t historySize_;
    std::vector<Change> history_;  // a ring of the last historySize_ cuts
    std::size_t historyNext_ = 0;
    mutable std::optional<StreamPiece> fullEvent_;  // of the last cut, made for the first opening
};

}  // namespace rbserver
