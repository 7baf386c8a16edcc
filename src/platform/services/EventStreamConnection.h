#pragma once
// One build's connection under an EventStream: on the desktop a streaming GET on the engine's
// HTTP client (EventStreamConnection.cpp), in the browser an EventSource
// (WebEventStreamConnection.cpp). The stream around it (EventStream.cpp) counts the attempts and
// asks it to connect again when the retry's wait is over; the connection tells the retry when it
// brought events, when the server set a delay and when it was lost (and then drops itself).
#include <memory>
#include <string>
#include <vector>

namespace rb {

class EventStreamRetry;

class EventStreamConnection {
public:
    virtual ~EventStreamConnection() = default;

    // Opens a connection to the stream now, sending the last event id it has seen.
    virtual void connect() = 0;
    // A connection is under way (it may not have been answered yet).
    virtual bool connected() const = 0;
    // Connected, with a reply that is an event stream.
    virtual bool isOpen() const = 0;
    // Appends the data of the events that came since the last call; a lost connection tells the
    // retry and drops itself.
    virtual void read(std::vector<std::string>& out) = 0;
    virtual const std::string& lastEventId() const = 0;

    // This build's connection to `url`, reporting to `retry` (which outlives it).
    static std::unique_ptr<EventStreamConnection> make(std::string url, EventStreamRetry& retry);
};

}  // namespace rb
