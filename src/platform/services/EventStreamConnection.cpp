// The desktop's event-stream connection: a streaming GET on the engine's HTTP client, moved on by
// its per-frame poll; the body is cut into events here when the owner takes them.
#include "platform/services/EventStreamConnection.h"

#include "platform/services/EventStreamParser.h"
#include "platform/services/EventStreamRetry.h"
#include "platform/services/HttpClient.h"

namespace rb {
namespace {

constexpr long kStatusOk = 200;
constexpr std::string_view kEventStreamType = "text/event-stream";
// Three of the service's 15 s heartbeats without a byte: the connection is dead.
constexpr long kStallSeconds = 45;
// A service that does not take the connection soon is tried again later.
constexpr long kConnectSeconds = 10;

class HttpEventStreamConnection : public EventStreamConnection {
public:
    HttpEventStreamConnection(std::string u, EventStreamRetry& r) : url(std::move(u)), retry(r) {}

    void connect() override;
    bool connected() const override { return http != nullptr; }
    bool isOpen() const override { return http && accepted; }
    void read(std::vector<std::string>& out) override;
    const std::string& lastEventId() const override { return parser.lastEventId(); }

private:
    // Checks the reply's header once it has come; false (and the connection dropped) when the
    // reply is no event stream.
    bool acceptReply();
    void lose(const std::string& why);

    std::string url;
    EventStreamRetry& retry;
    EventStreamParser parser;
    std::unique_ptr<HttpStream> http;
    bool accepted = false;       // this connection's reply is an event stream
    bool broughtEvents = false;  // this connection has brought events
};

void HttpEventStreamConnection::connect() {
    parser.restart();
    accepted = false;
    broughtEvents = false;
    HttpStream::Options options;
    options.headers = {"Accept: " + std::string(kEventStreamType), "Cache-Control: no-cache"};
    if (!parser.lastEventId().empty()) options.headers.push_back("Last-Event-ID: " + parser.lastEventId());
    options.stallSeconds = kStallSeconds;
    options.connectSeconds = kConnectSeconds;
    http = HttpStream::get(url, std::move(options));
}

bool HttpEventStreamConnection::acceptReply() {
    if (accepted || http->status() == 0) return true;
    const std::string& type = http->contentType();
    if (http->status() != kStatusOk) {
        lose("HTTP " + std::to_string(http->status()));
        return false;
    }
    if (!type.starts_with(kEventStreamType)) {
        lose("a reply of type " + (type.empty() ? std::string("none") : type));
        return false;
    }
    accepted = true;
    return true;
}

void HttpEventStreamConnection::read(std::vector<std::string>& out) {
    if (!acceptReply()) return;
    std::vector<ServerSentEvent> events;
    const bool sound = parser.feed(http->takeBody(), events);
    if (const auto ms = parser.retryMilliseconds()) retry.setServerRetryMilliseconds(*ms);
    for (ServerSentEvent& e : events) out.push_back(std::move(e.data));
    if (!events.empty()) {
        broughtEvents = true;
        retry.gotEvents();
    }
    if (!sound)
        lose("a line longer than " + std::to_string(EventStreamParser::kMaxBlockBytes) + " bytes");
    else if (http->isDone())
        lose(http->failed() ? http->error() : "the stream ended");
}

void HttpEventStreamConnection::lose(const std::string& why) {
    http.reset();
    retry.lost(broughtEvents, why);
}

}  // namespace

std::unique_ptr<EventStreamConnection> EventStreamConnection::make(std::string url, EventStreamRetry& retry) {
    return std::make_unique<HttpEventStreamConnection>(std::move(url), retry);
}

}  // namespace rb
