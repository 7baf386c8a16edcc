/*
 * Moves a change in the standings from the feed to the open streams by posting from thread to
 * thread. The feed's pending callback only posts scheduleCut() to the first context, where
 * cutTimer_, cutScheduled_ and lastCut_ are then used without a lock. cut() posts the resulting
 * event to every context, whose own thread walks its stream set. Heartbeats run beside this, with
 * one self-renewing timer per context.
 */
#include "StreamHub.h"

#include <boost/asio/post.hpp>

#include "EventStream.h"
#include "HttpServer.h"

namespace rbserver {
namespace asio = boost::asio;

StreamHub::StreamHub(StandingsFeed& feed, StreamSettings settings, HttpServer& server)
    : feed_(feed), settings_(settings), server_(server), cutTimer_(server.context(0).io) {
    for (std::size_t i = 0; i < server_.contextCount(); ++i)
        heartbeats_.push_back(std::make_unique<asio::steady_timer>(server_.context(i).io));
}

StreamHub::~StreamHub() { feed_.onPending(nullptr); }

void StreamHub::start() {
    feed_.onPending([this] { asio::post(cutTimer_.get_executor(), [this] { scheduleCut(); }); });
    for (std::size_t i = 0; i < heartbeats_.size(); ++i) armHeartbeat(i);
    // Whatever changed before the threads ran.
    asio::post(cutTimer_.get_executor(), [this] { scheduleCut(); });
}

void StreamHub::stop() {
    // Unhooked first, so that the feed asks for no new cut while the timers are being cancelled.
    feed_.onPending(nullptr);
    asio::post(cutTimer_.get_executor(), [this] { cutTimer_.cancel(); });
    for (std::size_t i = 0; i < heartbeats_.size(); ++i) {
        HttpServer::Context& context = server_.context(i);
        asio::post(context.io, [this, i, &context] {
            heartbeats_[i]->cancel();
            // end() closes the socket; the stream leaves the set once its handlers have run.
            const std::vector<EventStream*> open(context.streams.begin(), context.streams.end());
            for (EventStream* s : open) s->end();
        });
    }
}

void StreamHub::scheduleCut() {
    if (cutScheduled_ || server_.stopping()) return;
    cutScheduled_ = true;
    // With a 250 ms interval and a cut at 1000 ms, a change at 1100 ms waits until 1250 ms, while
    // one at 1400 ms is cut at once.
    cutTimer_.expires_at(std::max(std::chrono::steady_clock::now(), lastCut_ + settings_.interval));
    cutTimer_.async_wait([this](boost::system::error_code ec) {
        cutScheduled_ = false;
        if (!ec) cut();
    });
}

void StreamHub::cut() {
    const auto made = feed_.cut();
    // Nothing was cut, so lastCut_ stays as it is and the next change is not held back.
    if (!made) return;
    lastCut_ = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < server_.contextCount(); ++i) {
        HttpServer::Context& context = server_.context(i);
        asio::post(context.io, [made, &context] {
            for (EventStream* s : context.streams) s->push(made->event, made->seq);
        });
    }
}

void StreamHub::armHeartbeat(std::size_t i) {
    heartbeats_[i]->expires_after(settings_.heartbeat);
    heartbeats_[i]->async_wait([this, i](boost::system::error_code ec) {
        if (ec || server_.stopping()) return;
        const auto now = std::chrono::steady_clock::now();
        HttpServer::Context& context = server_.context(i);
        // A stream closed as slow leaves the set only later, from its own handlers.
        for (EventStream* s : context.streams) s->heartbeat(now, settings_.heartbeat);
        armHeartbeat(i);
    });
}

}  // namespace rbserver
