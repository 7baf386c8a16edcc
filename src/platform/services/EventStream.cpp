// The desktop's event stream: a streaming GET on the engine's HTTP client, moved on by its
// per-frame poll; the body is cut into events here when the owner takes them.
#include "platform/services/EventStream.h"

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

}  // namespace

struct EventStream::Impl {
    Impl(std::string u, const Options& o)
        : url(std::move(u)), retry(o.name, o.firstRetrySeconds, o.longestRetrySeconds, o.quiet) {}

    void connect();
    // Checks the reply's header once it has come; false (and the connection dropped) when the
    // reply is no event stream.
    bool acceptReply();
    void read(std::vector<std::string>& out);
    void lose(const std::string& why);

    std::string url;
    EventStreamRetry retry;
    EventStreamParser parser;
    std::unique_ptr<HttpStream> http;
    bool accepted = false;       // this connection's reply is an event stream
    bool broughtEvents = false;  // this connection has brought events
    int attempts = 0;
};

void EventStream::Impl::connect() {
    retry.retrying();
    parser.restart();
    accepted = false;
    broughtEvents = false;
    ++attempts;
    HttpStream::Options options;
    options.headers = {"Accept: " + std::string(kEventStreamType), "Cache-Control: no-cache"};
    if (!parser.lastEventId().empty()) options.headers.push_back("Last-Event-ID: " + parser.lastEventId());
    options.stallSeconds = kStallSeconds;
    options.connectSeconds = kConnectSeconds;
    http = HttpStream::get(url, std::move(options));
}

bool EventStream::Impl::acceptReply() {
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

void EventStream::Impl::read(std::vector<std::string>& out) {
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

void EventStream::Impl::lose(const std::string& why) {
    http.reset();
    retry.lost(broughtEvents, why);
}

EventStream::EventStream(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
EventStream::~EventStream() = default;

std::unique_ptr<EventStream> EventStream::open(std::string url, Options options) {
    auto impl = std::make_unique<Impl>(std::move(url), options);
    impl->connect();
    return std::unique_ptr<EventStream>(new EventStream(std::move(impl)));
}

std::vector<std::string> EventStream::takeEvents() {
    std::vector<std::string> out;
    if (!impl_->http && impl_->retry.due()) impl_->connect();
    if (impl_->http) impl_->read(out);
    return out;
}

bool EventStream::isOpen() const { return impl_->http && impl_->accepted; }
int EventStream::attempts() const { return impl_->attempts; }
bool EventStream::toldUnavailable() const { return impl_->retry.toldUnavailable(); }
const std::string& EventStream::lastEventId() const { return impl_->parser.lastEventId(); }

}  // namespace rb
