#pragma once
// Hands the standings feed's cuts to the open streams of every HTTP thread, at most one cut an
// interval (a change after a quiet spell goes out at once, later ones wait for the interval's
// end and go out together), and sends idle streams their heartbeats. The cuts are made on the
// first HTTP thread; each thread writes to its own streams.
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <memory>
#include <vector>

#include "StandingsFeed.h"

namespace rbserver {

struct StreamSettings {
    std::chrono::milliseconds interval{250};    // between two events of a stream, at least
    std::chrono::milliseconds heartbeat{15000};  // between two comment lines of an idle stream
    std::size_t history = StandingsFeed::kDefaultHistory;
};

class HttpServer;

class StreamHub {
public:
    StreamHub(StandingsFeed& feed, StreamSettings settings, HttpServer& server);
    ~StreamHub();  // after stop(): the feed no longer calls it
    StreamHub(const StreamHub&) = delete;
    StreamHub& operator=(const StreamHub&) = delete;

    void start();  // with the HTTP threads
    // Ends every stream and the timers, on their own threads (before the HTTP threads are joined).
    void stop();

    StandingsFeed& feed() { return feed_; }

private:
    void scheduleCut();  // on the first HTTP thread
    void cut();
    void armHeartbeat(std::size_t context);

    StandingsFeed& feed_;
    StreamSettings settings_;
    HttpServer& server_;
    boost::asio::steady_timer cutTimer_;
    bool cutScheduled_ = false;
    std::chrono::steady_clock::time_point lastCut_{};
    std::vector<std::unique_ptr<boost::asio::steady_timer>> heartbeats_;  // one per HTTP thread
};

}  // namespace rbserver
