#pragma once
// A server-sent event stream held open for as long as its owner wants news: on the desktop a
// streaming libcurl transfer of the engine's HTTP client, read by EventStreamParser; in the
// browser an EventSource (WebEventStream.cpp). Whenever the stream ends or fails it tries again by
// itself after a while (ReconnectBackoff: the server's retry delay or 2 s, doubled with every
// failure in a row up to a minute), sending the last event id it has seen as Last-Event-ID. Its
// first failure in a row writes one log line (unless it is quiet); the tries after it are quiet.
//
// Everything happens on the main thread: the owner takes the events that have come, once a frame;
// nothing waits for the network. Lifetime: the stream lives as long as its owner holds it
// (normally a component of the scene that shows the news); dropping it closes the connection at
// once. It may outlive the HTTP client: it then stays closed.
#include <memory>
#include <string>
#include <vector>

namespace rb {

class EventStream {
public:
    struct Options {
        std::string name = "Event stream";  // what its log lines call it
        double firstRetrySeconds = 2;       // before a server's retry field says otherwise
        double longestRetrySeconds = 60;
        bool quiet = false;  // writes no log lines (the owner has told them before)
    };

    // Opens `url` now.
    static std::unique_ptr<EventStream> open(std::string url, Options options);
    ~EventStream();
    EventStream(const EventStream&) = delete;
    EventStream& operator=(const EventStream&) = delete;

    // The data of every event that came since the last call, oldest first; reconnects when the
    // wait after a failure is over.
    std::vector<std::string> takeEvents();
    // Connected, with a reply that is an event stream.
    bool isOpen() const;
    // Connections tried so far, the first included.
    int attempts() const;
    const std::string& lastEventId() const;
    // It has written that it is unavailable.
    bool toldUnavailable() const;

    struct Impl;

private:
    explicit EventStream(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace rb
