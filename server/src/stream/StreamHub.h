#pragma once
// The open standings streams and their threads (lanes, "rb-streams"): each stream lives on one
// lane, which writes its events and heartbeats, so that the HTTP threads never wait behind
// thousands of stream writes. The hub hands the feed's cuts to every lane, at most one cut an
// interval (a change after a quiet spell goes out at once, later ones wait for the interval's
// end and go out together), and sends idle streams their heartbeats.
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <unordered_set>
#include <vector>

#include "stream/StandingsFeed.h"
#include "stream/StreamBudget.h"

namespace rbserver {

struct StreamSettings {
    std::chrono::milliseconds interval{250};    // between two events of a stream, at least
    std::chrono::milliseconds heartbeat{15000};  // between two comment lines of an idle stream
    std::size_t history = StandingsFeed::kDefaultHistory;
    unsigned threads = 0;  // lanes; 0: a quarter of the HTTP threads, at least one
    unsigned connectionSharePercent = 50;  // of the connection cap, that streams may hold
    std::size_t maxPerAddress = 8;         // an IPv4 address, an IPv6 /64
    std::size_t maxPer48 = 64;             // an IPv6 /48
    // Then a stream ends and its client reconnects with its last event's id, so that streams
    // spread over the servers again.
    std::chrono::seconds lifetime{1800};
};

class EventStream;
class HttpServer;

class StreamHub {
public:
    static constexpr int kLaneNice = 5;  // below the HTTP and writer threads' 0

    struct Lane {
        boost::asio::io_context io{1};
        std::unordered_set<EventStream*> streams;  // touched only on this lane's thread
        boost::asio::steady_timer heartbeat{io};
        boost::asio::steady_timer lifetimes{io};  // ends the streams past their lifetime
        std::thread thread;
    };

    // `budget`: how many streams may be open, and from where.
    StreamHub(StandingsFeed& feed, StreamSettings settings, StreamBudget::Limits budget, HttpServer& server,
              unsigned lanes);
    ~StreamHub();  // stops and joins the lanes if that has not happened
    StreamHub(const StreamHub&) = delete;
    StreamHub& operator=(const StreamHub&) = delete;

    void start();
    // Ends every stream and the timers on their own threads; join() returns once they are done.
    // A stream handed over after stop() is ended by its lane, which runs until join().
    void stop();
    void join();

    StandingsFeed& feed() { return feed_; }
    StreamBudget& budget() { return budget_; }
    const StreamSettings& settings() const { return settings_; }
    bool stopping() const { return stopping_.load(); }
    Lane& nextLane();  // in turn, from any thread

private:
    void scheduleCut();  // on the first lane
    void cut();
    void armHeartbeat(Lane& lane);
    void armLifetimes(Lane& lane);

    StandingsFeed& feed_;
    StreamSettings settings_;
    StreamBudget budget_;
    HttpServer& server_;
    std::vector<std::unique_ptr<Lane>> lanes_;
    std::vector<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> guards_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> stopping_{false};
    boost::asio::steady_timer cutTimer_;
    bool cutScheduled_ = false;
    std::chrono::steady_clock::time_point lastCut_{};
};

}  // namespace rbserver
