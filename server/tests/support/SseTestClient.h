#pragma once
// A standings stream as a test reads it: the request, the response head, then the event stream
// block by block (chunked transfer coding undone).
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "support/HttpTestClient.h"

namespace rbtest {

// One block of the stream: the fields up to a blank line.
struct SseBlock {
    std::string id;  // empty: none
    std::optional<long> retryMs;
    std::vector<std::string> data;      // one entry per data line
    std::vector<std::string> comments;  // lines starting with ':', without it
    bool isEvent() const { return !data.empty(); }
};

inline const std::string kEventsPath = "/webapps/games/rallybrawl/standings/events";

class SseTestClient {
public:
    explicit SseTestClient(unsigned short port, int receiveBufferBytes = 0);

    // Sends the GET (with Last-Event-ID when not empty, and `headers`, whole lines) and reads the
    // response head (and the body of a refusal).
    std::optional<HttpResponse> open(const std::string& lastEventId = {}, const std::string& headers = {});
    // The next block, comments alone included; nullopt when none comes within `timeout` or the
    // stream ended.
    std::optional<SseBlock> next(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // The next block that is an event (heartbeats skipped).
    std::optional<SseBlock> nextEvent(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // True once the server has ended the stream (all it sent read) within `timeout`.
    bool endedByServer(std::chrono::milliseconds timeout);

private:
    bool receive(std::chrono::milliseconds timeout);  // false: nothing more came
    void unframe();  // moves whole chunks from raw_ to text_
    HttpTestClient connection_;
    bool chunked_ = false;
    bool lastChunk_ = false;
    std::string raw_;   // received, chunk framing not yet undone
    std::string text_;  // the event stream, not yet parsed
};

}  // namespace rbtest
