/*
 * Accepts connections on the first context and passes each socket to the next context in turn,
 * where its session is then created and run. listen() must come before start(), because accept()
 * uses the acceptor made there. stop() only posts the closing work; wait() joins the threads once
 * their contexts run dry.
 */
#include "HttpServer.h"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include "HttpSession.h"

namespace rbserver {
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {
constexpr auto kAcceptRetryDelay = std::chrono::milliseconds(100);
}

HttpServer::HttpServer(GameService& service, Metrics& metrics, LogWriter& log, HttpLimits limits, unsigned threads)
    : service_(service), metrics_(metrics), log_(log), limits_(limits) {
    for (unsigned i = 0; i < std::max(1u, threads); ++i) {
        contexts_.push_back(std::make_unique<Context>());
        // The guard keeps run() from returning while a context has no connections yet.
        guards_.push_back(asio::make_work_guard(contexts_.back()->io));
    }
}

HttpServer::~HttpServer() {
    stop();
    wait();
}

unsigned short HttpServer::listen(const std::string& address, unsigned short port) {
    const tcp::endpoint endpoint{asio::ip::make_address(address), port};
    acceptor_ = std::make_unique<tcp::acceptor>(contexts_.front()->io);
    acceptor_->open(endpoint.protocol());
    acceptor_->set_option(asio::socket_base::reuse_address(true));
    acceptor_->bind(endpoint);
    acceptor_->listen(asio::socket_base::max_listen_connections);
    return acceptor_->local_endpoint().port();
}

void HttpServer::start() {
    accept();
    for (auto& c : contexts_) threads_.emplace_back([ctx = c.get()] { ctx->io.run(); });
}

void HttpServer::accept() {
    Context& target = *contexts_[nextContext_];
    nextContext_ = (nextContext_ + 1) % contexts_.size();
    acceptor_->async_accept(target.io, [this, &target](boost::system::error_code ec, tcp::socket socket) {
        if (stopping()) return;
        if (ec) {
            log_.message("accept failed: " + ec.message());
            return retryAcceptLater();  // e.g. out of file descriptors: do not spin
        }
        // fetch_add returns the count before this connection: with a limit of 2, the third sees 2,
        // gives its place back and is closed.
        if (connections_.fetch_add(1, std::memory_order_relaxed) >= limits_.maxConnections) {
            connections_.fetch_sub(1, std::memory_order_relaxed);
            boost::system::error_code ignored;
            socket.close(ignored);
        } else {
            // This handler runs on the acceptor's context, so the session is created by a post to
            // the target, whose session set belongs to that thread.
            asio::post(target.io, [this, &target, s = std::move(socket)]() mutable {
                std::make_shared<HttpSession>(std::move(s), *this, target)->start();
            });
        }
        accept();
    });
}

void HttpServer::retryAcceptLater() {
    // The handler holds the timer too; otherwise it would be destroyed on return and its wait
    // cancelled.
    auto timer = std::make_shared<asio::steady_timer>(contexts_.front()->io, kAcceptRetryDelay);
    timer->async_wait([this, timer](boost::system::error_code) {
        if (!stopping()) accept();
    });
}

void HttpServer::stop() {
    if (stopping_.exchange(true)) return;
    asio::post(contexts_.front()->io, [this] {
        boost::system::error_code ec;
        if (acceptor_) acceptor_->close(ec);
    });
    for (auto& c : contexts_)
        asio::post(c->io, [ctx = c.get()] {
            for (HttpSession* s : ctx->sessions) s->closeIfIdle();
        });
    // Dropped after the posts above, so that no run() can return before its closing work is
    // queued.
    guards_.clear();
}

void HttpServer::wait() {
    for (auto& t : threads_)
        if (t.joinable()) t.join();
    threads_.clear();
}

}  // namespace rbserver
