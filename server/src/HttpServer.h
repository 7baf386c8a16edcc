#pragma once
// The event-driven HTTP/1.1 front (Boost.Beast): one io_context per thread, one acceptor that
// deals connections out in turn. Idle connections cost a socket and a small buffer, no thread.
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "GameService.h"
#include "LogWriter.h"
#include "Metrics.h"

namespace rbserver {

struct HttpLimits {
    std::size_t maxRequestLineBytes = 8 * 1024;
    std::size_t maxHeaderBytes = 16 * 1024;
    std::chrono::seconds idleTimeout{120};    // keep-alive connection with nothing sent
    std::chrono::seconds requestTimeout{10};  // a request begun must be complete by then
    std::size_t maxConnections = 60'000;
    bool accessLog = true;
};

class HttpSession;
class StaticFiles;

class HttpServer {
public:
    HttpServer(GameService& service, Metrics& metrics, LogWriter& log, HttpLimits limits, unsigned threads);
    ~HttpServer();

    // Binds and listens; returns the port (useful with port 0). Throws on failure.
    unsigned short listen(const std::string& address, unsigned short port);
    void start();  // runs the threads
    // Stops accepting, closes idle connections and lets requests in flight finish; wait() returns
    // when every connection is gone.
    void stop();
    void wait();

    // Shared with sessions.
    struct Context {
        boost::asio::io_context io{1};
        std::unordered_set<HttpSession*> sessions;  // touched only on this context's thread
    };
    GameService& service() { return service_; }
    Metrics& metrics() { return metrics_; }
    LogWriter& log() { return log_; }
    const HttpLimits& limits() const { return limits_; }
    bool stopping() const { return stopping_.load(std::memory_order_acquire); }
    void sessionEnded() { connections_.fetch_sub(1, std::memory_order_relaxed); }
    // The web site served for paths the service does not answer (--web-root); null: none. Set
    // before start(); it must outlive the server.
    void setStaticFiles(const StaticFiles* files) { staticFiles_ = files; }
    const StaticFiles* staticFiles() const { return staticFiles_; }

private:
    void accept();
    void retryAcceptLater();

    GameService& service_;
    Metrics& metrics_;
    LogWriter& log_;
    HttpLimits limits_;
    std::vector<std::unique_ptr<Context>> contexts_;
    std::vector<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> guards_;
    std::unique_ptr<boost::asio::ip::tcp::acceptor> acceptor_;
    std::vector<std::thread> threads_;
    std::size_t nextContext_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<std::size_t> connections_{0};
    const StaticFiles* staticFiles_ = nullptr;
};

}  // namespace rbserver
