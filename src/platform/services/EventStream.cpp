// The event stream both builds share: the connection attempts and the wait between them; what a
// connection is differs by build (EventStreamConnection).
#include "platform/services/EventStream.h"

#include "platform/services/EventStreamConnection.h"
#include "platform/services/EventStreamRetry.h"

namespace rb {

struct EventStream::Impl {
    Impl(std::string url, const Options& o)
        : retry(o.name, o.firstRetrySeconds, o.longestRetrySeconds, o.quiet),
          connection(EventStreamConnection::make(std::move(url), retry)) {}

    // Used for the first try and each later one. The wait is cleared before connecting, so due()
    // stays false until a loss is reported.
    void connect() {
        retry.retrying();
        ++attempts;
        connection->connect();
    }

    EventStreamRetry retry;  // before the connection, which reports to it
    std::unique_ptr<EventStreamConnection> connection;
    int attempts = 0;
};

EventStream::EventStream(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
EventStream::~EventStream() = default;

std::unique_ptr<EventStream> EventStream::open(std::string url, Options options) {
    auto impl = std::make_unique<Impl>(std::move(url), options);
    impl->connect();
    // std::make_unique cannot reach the private constructor.
    return std::unique_ptr<EventStream>(new EventStream(std::move(impl)));
}

// A lost stream is tried again only from here, so an owner that stops calling leaves it closed.
std::vector<std::string> EventStream::takeEvents() {
    std::vector<std::string> out;
    if (!impl_->connection->connected() && impl_->retry.due()) impl_->connect();
    // Asked anew, as connect() may just have changed the answer. A loss found in read() starts the
    // wait, and the next try comes in a later call; events read before the loss are still
    // returned.
    if (impl_->connection->connected()) impl_->connection->read(out);
    return out;
}

bool EventStream::isOpen() const { return impl_->connection->isOpen(); }
int EventStream::attempts() const { return impl_->attempts; }
bool EventStream::toldUnavailable() const { return impl_->retry.toldUnavailable(); }
const std::string& EventStream::lastEventId() const { return impl_->connection->lastEventId(); }

}  // namespace rb
