// The browser's event-stream connection: an EventSource, which reads the stream and keeps the last event id
// itself. Its events wait on the page's side until the game takes them, once a frame.
//
// An EventSource that has brought events reconnects by itself once when it loses the stream (with
// Last-Event-ID, as only it can send it). Any other failure (a refused stream, such as an older
// service's 404, or a second lost connection in a row) closes it, and a new one is opened after
// the backoff; a new EventSource sends no id, so it is answered with every state's line.
#include <emscripten.h>
#include <nlohmann/json.hpp>

#include <cstdlib>

#include "platform/services/EventStreamConnection.h"
#include "platform/services/EventStreamRetry.h"

namespace {

// clang-format off
EM_JS(int, rb_event_stream_open, (const char* url), {
    const all = Module.rbEventStreams || (Module.rbEventStreams = { next: 1, open: {} });
    const id = all.next++;
    const s = { source: new EventSource(UTF8ToString(url)), events: [], lastId: "", errors: 0, open: false, closed: false };
    s.source.onopen = function() { s.open = true; };
    s.source.onmessage = function(e) {
        s.events.push(e.data);
        s.lastId = e.lastEventId;
        s.errors = 0;
    };
    s.source.onerror = function() {
        s.open = false;
        s.errors++;
        if (s.source.readyState === EventSource.CLOSED) s.closed = true;
    };
    all.open[id] = s;
    return id;
});

// The events that came since the last call and the last event id, as JSON; the caller frees it.
EM_JS(char*, rb_event_stream_take, (int id), {
    const s = Module.rbEventStreams.open[id];
    const taken = JSON.stringify({ events: s.events, id: s.lastId });
    s.events = [];
    return stringToNewUTF8(taken);
});

// Bit 0: open; bit 1: the EventSource gave up; the rest: failed connections since its last event.
EM_JS(int, rb_event_stream_state, (int id), {
    const s = Module.rbEventStreams.open[id];
    return (s.open ? 1 : 0) | (s.closed ? 2 : 0) | (s.errors << 2);
});

EM_JS(void, rb_event_stream_close, (int id), {
    const s = Module.rbEventStreams.open[id];
    if (!s) return;
    s.source.close();
    delete Module.rbEventStreams.open[id];
});
// clang-format on

constexpr int kOpenBit = 1;
constexpr int kGaveUpBit = 2;
constexpr int kErrorShift = 2;

}  // namespace

namespace rb {
namespace {

class WebEventStreamConnection : public EventStreamConnection {
public:
    WebEventStreamConnection(std::string u, EventStreamRetry& r) : url(std::move(u)), retry(r) {}
    ~WebEventStreamConnection() override { close(); }

    void connect() override {
        broughtEvents = false;
        source = rb_event_stream_open(url.c_str());
    }
    bool connected() const override { return source != 0; }
    bool isOpen() const override { return source && (state & kOpenBit); }
    void read(std::vector<std::string>& out) override {
        char* taken = rb_event_stream_take(source);
        const auto j = nlohmann::json::parse(taken, nullptr, false);
        std::free(taken);
        const std::size_t before = out.size();
        if (j.is_object()) {
            for (const auto& e : j["events"]) out.push_back(e.get<std::string>());
            lastId = j["id"].get<std::string>();
        }
        if (out.size() > before) {
            broughtEvents = true;
            retry.gotEvents();
        }
        state = rb_event_stream_state(source);
        const int failures = state >> kErrorShift;
        if (state & kGaveUpBit)
            lose("the service refused the stream");
        else if (failures >= 2 || (failures >= 1 && !broughtEvents))
            lose("no connection");
    }
    const std::string& lastEventId() const override { return lastId; }

private:
    void close() {
        if (source) rb_event_stream_close(source);
        source = 0;
    }
    void lose(const std::string& why) {
        close();
        state = 0;
        retry.lost(broughtEvents, why);
    }

    std::string url;
    EventStreamRetry& retry;
    int source = 0;  // the page's number for its EventSource
    int state = 0;
    bool broughtEvents = false;
    std::string lastId;
};

}  // namespace

std::unique_ptr<EventStreamConnection> EventStreamConnection::make(std::string url, EventStreamRetry& retry) {
    return std::make_unique<WebEventStreamConnection>(std::move(url), retry);
}

}  // namespace rb
