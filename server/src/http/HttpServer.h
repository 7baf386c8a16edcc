#pragma once
// The event-driven HTTP/1.1 front (Boost.Beast): one io_context per thread, acceptors that deal
// connections out in turn. Idle connections cost a socket and a small buffer, no thread.
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "http/AccessLogBudget.h"
#include "http/ClientAddress.h"
#include "http/FileTransfer.h"
#include "ops/ByteBudget.h"
#include "ops/LogWriter.h"
#include "ops/Metrics.h"
#include "ops/RepeatedMessage.h"
#include "service/GameService.h"
#include "stream/StreamHub.h"

namespace rbserver {

struct HttpLimits {
    std::size_t maxRequestLineBytes = 8 * 1024;
    std::size_t maxHeaderBytes = 16 * 1024;
    std::chrono::seconds idleTimeout{120};    // keep-alive connection with nothing sent
    std::chrono::seconds requestTimeout{10};  // a request begun must be complete by then
    std::size_t maxConnections = 60'000;
    std::size_t maxConnectionsPerAddress = 256;  // trusted proxies are not held to it
    // The metrics port's own, apart from maxConnections: a game port full of clients must not
    // take the balancer's health check with it.
    std::size_t maxMetricsConnections = 64;
    bool accessLog = true;
    // Request lines of one endpoint and status written a second at most, spread over the threads;
    // 0: every line.
    unsigned accessLogLinesPerSecond = 100;
    // The whole access log's bytes a minute, whatever the requests; 0: no limit.
    std::size_t accessLogBytesPerMinute = 1'000'000;
    // Bytes of the web site's files sent to clients and not yet read by them, all transfers
    // together (each holds about a megabyte at most); a request beyond it gets 503.
    std::uint64_t staticBudgetBytes = std::uint64_t{256} << 20;
    // After SIGTERM, how long requests in flight may take before their connections are closed.
    std::chrono::seconds drain{5};
};

// What a listening port serves: everything, or only /metrics and /healthz (--metrics-listen).
enum class ListenerRole { game, metrics };

class HttpSession;
class StaticFiles;

class HttpServer {
public:
    HttpServer(GameService& service, Metrics& metrics, LogWriter& log, HttpLimits limits, TrustedProxies proxies,
               unsigned threads);
    ~HttpServer();

    // Binds and listens; returns the port (useful with port 0). Throws on failure. Once a metrics
    // listener exists, the game's port no longer serves /metrics.
    unsigned short listen(const std::string& address, unsigned short port, ListenerRole role = ListenerRole::game);
    void start();  // runs the threads
    // Stops accepting, closes idle connections and lets requests in flight finish; wait() returns
    // when every connection is gone.
    void stop();
    // Returns once every connection is gone: those still open limits.drain after stop() are
    // closed then (a reply still waiting for the database goes when the database answers).
    void wait();

    // Shared with sessions.
    struct Context final : OutcomeSink {
        explicit Context(unsigned logLinesPerSecond) : logBudget(logLinesPerSecond) {}

        boost::asio::io_context io{1};
        std::unordered_set<HttpSession*> sessions;  // touched only on this context's thread
        AccessLogBudget logBudget;                  // this thread's share of the access log

        // Sends the reply on this context's thread: at once when it was made while this thread
        // runs the outcomes of stored writes, else after whatever this thread is doing now.
        void deliver(std::shared_ptr<HttpSession> session, HttpReply reply, bool keepAlive);
        // The outcomes of the writes this thread submitted, one call per committed batch: they
        // wake the thread once, not once each, and their replies are made here.
        void take(std::vector<Outcome>&& outcomes) override;

    private:
        struct PendingReply {
            std::shared_ptr<HttpSession> session;
            HttpReply reply;
            bool keepAlive;
        };
        void postDrain();  // with inboxMutex_ held
        void drain();
        std::mutex inboxMutex_;
        std::vector<PendingReply> inbox_;
        std::vector<Outcome> outcomes_;
        bool drainPosted_ = false;
        bool draining_ = false;  // touched only on this context's thread
    };
    GameService& service() { return service_; }
    Metrics& metrics() { return metrics_; }
    LogWriter& log() { return log_; }
    const HttpLimits& limits() const { return limits_; }
    const TrustedProxies& proxies() const { return proxies_; }
    bool metricsApart() const { return metricsApart_; }
    bool stopping() const { return stopping_.load(std::memory_order_acquire); }
    // `addressKey` as given to the session: empty when the peer was not counted. `role`: the
    // port it came through, whose connections it counted against.
    void sessionEnded(const std::string& addressKey, ListenerRole role = ListenerRole::game);
    // Request lines an HTTP thread left out of the access log; said in the log at most once a second.
    void noteLeftOutLogLines(std::uint64_t lines);
    // The whole access log's bytes a minute, shared by every thread.
    ByteBudget& accessLogBytes() { return accessLogBytes_; }
    // The web site served for paths the service does not answer (--web-root); null: none. Set
    // before start(); it must outlive the server.
    void setStaticFiles(const StaticFiles* files) { staticFiles_ = files; }
    const StaticFiles* staticFiles() const { return staticFiles_; }
    // Bytes of the site's files sent and not yet read, all transfers together.
    UnreadBudget& unreadBudget() { return unreadBudget_; }
    // The standings streams (GET .../standings/events); without a feed that path is unknown.
    // Set before start(); the feed must outlive the server.
    void setFeed(StandingsFeed& feed, StreamSettings settings);
    StreamHub* streams() { return hub_.get(); }

private:
    struct Listener {
        std::unique_ptr<boost::asio::ip::tcp::acceptor> acceptor;
        ListenerRole role;
    };
    void accept(Listener& listener);
    void retryAcceptLater(Listener& listener);
    std::atomic<std::size_t>& connectionsOf(ListenerRole role) {
        return role == ListenerRole::metrics ? metricsConnections_ : connections_;
    }
    void closeEveryConnection();  // the drain is over
    // Counts the connection against its address; false when the address holds its share already.
    bool admit(const boost::asio::ip::tcp::socket& socket, std::string& addressKey);

    GameService& service_;
    Metrics& metrics_;
    LogWriter& log_;
    HttpLimits limits_;
    TrustedProxies proxies_;
    RepeatedMessage acceptFailed_;
    std::vector<std::unique_ptr<Context>> contexts_;
    std::vector<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> guards_;
    std::vector<std::unique_ptr<Listener>> listeners_;
    bool metricsApart_ = false;
    std::vector<std::thread> threads_;
    std::size_t nextContext_ = 0;  // touched only on the first context's thread
    std::atomic<bool> stopping_{false};
    std::atomic<std::size_t> connections_{0};         // of the game's port, streams included
    std::atomic<std::size_t> metricsConnections_{0};  // of the metrics port: a cap of their own
    const StaticFiles* staticFiles_ = nullptr;
    UnreadBudget unreadBudget_;
    std::unique_ptr<StreamHub> hub_;
    ByteBudget accessLogBytes_;
    std::atomic<std::uint64_t> leftOutLogLines_{0};
    std::atomic<std::int64_t> lastLeftOutNoteS_{0};
    std::mutex perAddressMutex_;
    std::unordered_map<std::string, std::size_t> perAddress_;
};

}  // namespace rbserver
