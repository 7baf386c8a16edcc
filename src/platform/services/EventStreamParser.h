#pragma once
// The text of a server-sent event stream (text/event-stream) cut into events, as a browser's
// EventSource reads it: lines end with a line feed, a carriage return or both; a blank line ends
// a block; "data" lines join with line feeds, "id" sets the last event id (kept across blocks and
// connections), "retry" the reconnection delay, "event" the type; lines starting with ":" are
// comments, unknown fields are skipped. A block without data dispatches nothing but still sets
// the last event id. Plain code: the desktop's stream feeds it what libcurl receives.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rb {

struct ServerSentEvent {
    std::string type = "message";
    std::string data;  // the block's data lines joined by line feeds, without a last one
    std::string id;    // the last event id once this event was read
};

class EventStreamParser {
public:
    // A line or an event's data longer than this breaks the stream (a server gone wrong).
    static constexpr std::size_t kMaxBlockBytes = std::size_t{1} << 20;  // 1 MiB

    // Reads the next bytes of the stream and appends the events they complete to `out`. False once
    // a line or a block has grown past the limit: the stream is broken and should be dropped.
    bool feed(std::string_view bytes, std::vector<ServerSentEvent>& out);
    // For a new connection: forgets a half-read line and block (and the byte order mark seen),
    // keeps the last event id and the retry delay.
    void restart();

    const std::string& lastEventId() const { return lastEventId_; }
    // The last "retry" field's delay in milliseconds, if one came.
    std::optional<long long> retryMilliseconds() const { return retry_; }

private:
    bool endLine(std::vector<ServerSentEvent>& out);
    void field(std::string_view name, std::string_view value);
    void dispatch(std::vector<ServerSentEvent>& out);

    std::string line_;
    std::string data_;
    std::string type_;
    std::string idBuffer_;
    std::string lastEventId_;
    std::optional<long long> retry_;
    bool afterCarriageReturn_ = false;  // a line feed right after it ends no second line
    bool started_ = false;              // past the stream's first bytes (and their byte order mark)
    bool broken_ = false;
};

}  // namespace rb
