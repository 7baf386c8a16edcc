#include "stream/StreamHub.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/post.hpp>

#include "http/HttpServer.h"
#include "stream/EventStream.h"

namespace rbserver {
namespace asio = boost::asio;

namespace {
constexpr auto kMinLifetimeSweep = std::chrono::milliseconds(100);
constexpr auto kMaxLifetimeSweep = std::chrono::seconds(1);

std::vector<std::unique_ptr<StreamHub::Lane>> makeLanes(unsigned count) {
    std::vector<std::unique_ptr<StreamHub::Lane>> lanes;
    for (unsigned i = 0; i < std::max(1u, count); ++i) lanes.push_back(std::make_unique<StreamHub::Lane>());
    return lanes;
}
}  // namespace

StreamHub::StreamHub(StandingsFeed& feed, StreamSettings settings, StreamBudget::Limits budget, HttpServer& server,
                     unsigned lanes)
    : feed_(feed), settings_(settings), budget_(budget), server_(server), lanes_(makeLanes(lanes)),
      cutTimer_(lanes_.front()->io) {
    for (auto& lane : lanes_) guards_.push_back(asio::make_work_guard(lane->io));
}

StreamHub::~StreamHub() {
    stop();
    join();
}

StreamHub::Lane& StreamHub::nextLane() {
    return *lanes_[next_.fetch_add(1, std::memory_order_relaxed) % lanes_.size()];
}

void StreamHub::start() {
    feed_.onPending([this] { asio::post(cutTimer_.get_executor(), [this] { scheduleCut(); }); });
    for (auto& lane : lanes_) {
        armHeartbeat(*lane);
        armLifetimes(*lane);
        lane->thread = std::thread([l = lane.get()] {
            pthread_setname_np(pthread_self(), "rb-streams");
            // When CPUs are short, storing the game's reports goes first: a repaint may come a
            // little later, a report waiting on a busy writer holds up its player's game.
            setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kLaneNice);
            l->io.run();
        });
    }
    // Whatever changed before the lanes ran.
    asio::post(cutTimer_.get_executor(), [this] { scheduleCut(); });
}

void StreamHub::stop() {
    if (stopping_.exchange(true)) return;
    feed_.onPending(nullptr);
    asio::post(cutTimer_.get_executor(), [this] { cutTimer_.cancel(); });
    for (auto& lane : lanes_)
        asio::post(lane->io, [l = lane.get()] {
            l->heartbeat.cancel();
            l->lifetimes.cancel();
            // end() closes the socket; the stream leaves the set once its handlers have run.
            const std::vector<EventStream*> open(l->streams.begin(), l->streams.end());
            for (EventStream* s : open) s->end();
        });
}

// The lanes run until the HTTP threads are done (the server joins them first): a stream they
// hand over meanwhile still reaches its lane, which ends it.
void StreamHub::join() {
    guards_.clear();
    for (auto& lane : lanes_)
        if (lane->thread.joinable()) lane->thread.join();
}

void StreamHub::scheduleCut() {
    if (cutScheduled_ || stopping_.load()) return;
    cutScheduled_ = true;
    cutTimer_.expires_at(std::max(std::chrono::steady_clock::now(), lastCut_ + settings_.interval));
    cutTimer_.async_wait([this](boost::system::error_code ec) {
        cutScheduled_ = false;
        if (!ec) cut();
    });
}

void StreamHub::cut() {
    const auto made = feed_.cut();
    if (!made) return;
    lastCut_ = std::chrono::steady_clock::now();
    for (auto& lane : lanes_)
        asio::post(lane->io, [made, l = lane.get()] {
            for (EventStream* s : l->streams) s->push(made->event, made->seq);
        });
}

void StreamHub::armLifetimes(Lane& lane) {
    // A stream ends a quarter of its lifetime late at most, and at most a second late.
    const auto sweep = std::clamp<std::chrono::steady_clock::duration>(settings_.lifetime / 4, kMinLifetimeSweep,
                                                                        kMaxLifetimeSweep);
    lane.lifetimes.expires_after(sweep);
    lane.lifetimes.async_wait([this, &lane](boost::system::error_code ec) {
        if (ec || stopping_.load()) return;
        const auto now = std::chrono::steady_clock::now();
        std::vector<EventStream*> expired;
        for (EventStream* s : lane.streams)
            if (s->expired(now)) expired.push_back(s);
        for (EventStream* s : expired) s->end();
        if (!expired.empty()) server_.metrics().add(Metrics::Count::streamsEnded, expired.size());
        armLifetimes(lane);
    });
}

void StreamHub::armHeartbeat(Lane& lane) {
    lane.heartbeat.expires_after(settings_.heartbeat);
    lane.heartbeat.async_wait([this, &lane](boost::system::error_code ec) {
        if (ec || stopping_.load()) return;
        const auto now = std::chrono::steady_clock::now();
        // A stream closed as slow leaves the set only later, from its own handlers.
        for (EventStream* s : lane.streams) s->heartbeat(now, settings_.heartbeat);
        armHeartbeat(lane);
    });
}

}  // namespace rbserver
