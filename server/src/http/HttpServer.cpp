/*
 * Runs one event loop per thread and spreads accepted connections over them in turn. Acceptors
 * live on the first context; each new socket is posted to its target context, where the session is
 * built and stays. Writer threads hand results back through deliver() and take(), which fill a
 * locked inbox that drain() empties on the context's own thread. Listeners and the feed are set up
 * before start(); shutdown is stop(), then wait().
 */
#include "http/HttpServer.h"

#include <pthread.h>

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include "http/HttpSession.h"

namespace rbserver {
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {
constexpr auto kAcceptRetryDelay = std::chrono::milliseconds(100);
constexpr auto kDrainPoll = std::chrono::milliseconds(10);
}

// The thread check comes first, so draining_ is read only by the thread that writes it. Every
// other reply goes through the inbox.
void HttpServer::Context::deliver(std::shared_ptr<HttpSession> session, HttpReply reply, bool keepAlive) {
    // A reply made by a write's outcome, here, while a request handler is not on the stack.
    if (io.get_executor().running_in_this_thread() && draining_) return session->send(std::move(reply), keepAlive);
    std::lock_guard lock(inboxMutex_);
    inbox_.push_back({std::move(session), std::move(reply), keepAlive});
    postDrain();
}

void HttpServer::Context::take(std::vector<Outcome>&& outcomes) {
    std::lock_guard lock(inboxMutex_);
    // Into an empty inbox the whole batch is swapped, without moving its items one by one.
    if (outcomes_.empty()) outcomes_.swap(outcomes);
    else outcomes_.insert(outcomes_.end(), std::make_move_iterator(outcomes.begin()), std::make_move_iterator(outcomes.end()));
    postDrain();
}

// Called with inboxMutex_ held. However many items arrive before drain() runs, one handler is
// posted for them.
void HttpServer::Context::postDrain() {
    if (!std::exchange(drainPosted_, true)) asio::post(io, [this] { drain(); });
}

void HttpServer::Context::drain() {
    std::vector<PendingReply> ready;
    std::vector<Outcome> outcomes;
    {
        std::lock_guard lock(inboxMutex_);
        // Taken out under the lock but handled after it, because a callback may call deliver(),
        // which would lock the same mutex again. Clearing drainPosted_ in the same step means that
        // anything added later posts a new drain.
        ready.swap(inbox_);
        outcomes.swap(outcomes_);
        drainPosted_ = false;
    }
    for (PendingReply& p : ready) p.session->send(std::move(p.reply), p.keepAlive);
    draining_ = true;
    for (Outcome& o : outcomes) o.done(o.stored);
    draining_ = false;
}

HttpServer::HttpServer(GameService& service, Metrics& metrics, LogWriter& log, HttpLimits limits,
                       TrustedProxies proxies, unsigned threads)
    : service_(service), metrics_(metrics), log_(log), limits_(limits), proxies_(std::move(proxies)),
      acceptFailed_(log), unreadBudget_(limits.staticBudgetBytes), accessLogBytes_(limits.accessLogBytesPerMinute) {
    const unsigned count = std::max(1u, threads);
    // Rounded up: 10 lines over 4 threads give each 3. Zero stays zero, which the budget reads as
    // no limit.
    const unsigned logLinesPerThread = (limits_.accessLogLinesPerSecond + count - 1) / count;
    for (unsigned i = 0; i < count; ++i) {
        contexts_.push_back(std::make_unique<Context>(logLinesPerThread));
        // Keeps run() from returning while a context has nothing to do; stop() drops the guards.
        guards_.push_back(asio::make_work_guard(contexts_.back()->io));
    }
}

HttpServer::~HttpServer() {
    stop();
    wait();
}

// Throws when the address is malformed or cannot be bound. Port 0 lets the system choose, and the
// returned number tells which port it was.
unsigned short HttpServer::listen(const std::string& address, unsigned short port, ListenerRole role) {
    const tcp::endpoint endpoint{asio::ip::make_address(address), port};
    auto acceptor = std::make_unique<tcp::acceptor>(contexts_.front()->io);
    acceptor->open(endpoint.protocol());
    acceptor->set_option(asio::socket_base::reuse_address(true));
    acceptor->bind(endpoint);
    acceptor->listen(asio::socket_base::max_listen_connections);
    const unsigned short bound = acceptor->local_endpoint().port();
    listeners_.push_back(std::make_unique<Listener>(Listener{std::move(acceptor), role}));
    metricsApart_ = metricsApart_ || role == ListenerRole::metrics;
    return bound;
}

void HttpServer::setFeed(StandingsFeed& feed, StreamSettings settings) {
    // Zero threads means a quarter of the HTTP threads: 10 give 2 lanes, and 3 give 0, which is
    // raised to 1 below.
    const unsigned lanes = settings.threads > 0 ? settings.threads : static_cast<unsigned>(contexts_.size() / 4);
    // Streams take their share of the connections; the rest is left to requests.
    const std::size_t total = std::max<std::size_t>(1, limits_.maxConnections * settings.connectionSharePercent / 100);
    hub_ = std::make_unique<StreamHub>(feed, settings,
                                       StreamBudget::Limits{total, settings.maxPerAddress, settings.maxPer48}, *this,
                                       std::max(1u, lanes));
}

void HttpServer::start() {
    if (hub_) hub_->start();
    // Accepts are queued before any loop runs, so nextContext_ is not yet shared with another
    // thread.
    for (auto& l : listeners_) accept(*l);
    for (auto& c : contexts_)
        threads_.emplace_back([ctx = c.get()] {
            pthread_setname_np(pthread_self(), "rb-http");
            ctx->io.run();
        });
}

bool HttpServer::admit(const tcp::socket& socket, std::string& addressKey) {
    boost::system::error_code ec;
    const auto peer = socket.remote_endpoint(ec);
    // These connections leave addressKey empty, the sign for sessionEnded() that no per-address
    // count was taken. A proxy carries many clients and would soon reach the limit of one.
    if (ec || proxies_.trusts(peer.address())) return true;
    addressKey = limitKey(peer.address());
    std::lock_guard lock(perAddressMutex_);
    std::size_t& held = perAddress_[addressKey];
    if (held >= limits_.maxConnectionsPerAddress) {
        addressKey.clear();
        return false;
    }
    ++held;
    return true;
}

void HttpServer::sessionEnded(const std::string& addressKey, ListenerRole role) {
    connectionsOf(role).fetch_sub(1, std::memory_order_relaxed);
    if (addressKey.empty()) return;
    std::lock_guard lock(perAddressMutex_);
    const auto it = perAddress_.find(addressKey);
    // Erased at zero, so that the map does not grow with every address ever seen.
    if (it != perAddress_.end() && --it->second == 0) perAddress_.erase(it);
}

void HttpServer::noteLeftOutLogLines(std::uint64_t lines) {
    leftOutLogLines_.fetch_add(lines, std::memory_order_relaxed);
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    std::int64_t last = lastLeftOutNoteS_.load(std::memory_order_relaxed);
    // One thread a second wins the exchange and writes the note; lines added by the others stay in
    // the sum for this note or the next.
    if (now == last || !lastLeftOutNoteS_.compare_exchange_strong(last, now)) return;
    const std::uint64_t total = leftOutLogLines_.exchange(0, std::memory_order_relaxed);
    log_.message("access log: " + std::to_string(total) + " request lines left out since the last note (at most " +
                 std::to_string(limits_.accessLogLinesPerSecond) + " a second of each endpoint and status, and " +
                 std::to_string(limits_.accessLogBytesPerMinute) +
                 " bytes a minute of them all, are written; /metrics counts every request)");
}

void HttpServer::accept(Listener& listener) {
    Context& target = *contexts_[nextContext_];
    nextContext_ = (nextContext_ + 1) % contexts_.size();
    // The socket belongs to the target's loop, but this handler runs on the acceptor's, the first
    // context, so accepts take turns there and nextContext_ needs no lock.
    listener.acceptor->async_accept(target.io, [this, &target, &listener](boost::system::error_code ec, tcp::socket socket) {
        if (stopping()) return;
        if (ec) {
            acceptFailed_.report("accept failed: " + ec.message());
            return retryAcceptLater(listener);  // e.g. out of file descriptors: do not spin
        }
        std::string addressKey;
        boost::system::error_code ignored;
        const bool metricsPort = listener.role == ListenerRole::metrics;
        std::atomic<std::size_t>& held = connectionsOf(listener.role);
        const std::size_t cap = metricsPort ? limits_.maxMetricsConnections : limits_.maxConnections;
        // The place is taken first and given back on refusal: with a cap of 2 and 2 held, the old
        // value 2 fails the test. An admitted connection keeps it until sessionEnded().
        if (held.fetch_add(1, std::memory_order_relaxed) >= cap) {
            held.fetch_sub(1, std::memory_order_relaxed);
            socket.close(ignored);
        } else if (!metricsPort && !admit(socket, addressKey)) {
            held.fetch_sub(1, std::memory_order_relaxed);
            socket.close(ignored);
        } else {
            // Built on the target's thread, because the context's session set is walked there
            // without a lock.
            asio::post(target.io, [this, &target, role = listener.role, key = std::move(addressKey),
                                   s = std::move(socket)]() mutable {
                std::make_shared<HttpSession>(std::move(s), *this, target, role, std::move(key))->start();
            });
        }
        accept(listener);
    });
}

void HttpServer::retryAcceptLater(Listener& listener) {
    // The handler holds the timer, which would otherwise be destroyed on return and cancel its own
    // wait.
    auto timer = std::make_shared<asio::steady_timer>(contexts_.front()->io, kAcceptRetryDelay);
    timer->async_wait([this, timer, &listener](boost::system::error_code) {
        if (!stopping()) accept(listener);
    });
}

void HttpServer::stop() {
    // Set before anything is closed, so an accept that completes from now on returns without
    // starting another. Later calls do nothing.
    if (stopping_.exchange(true)) return;
    asio::post(contexts_.front()->io, [this] {
        boost::system::error_code ec;
        for (auto& l : listeners_) l->acceptor->close(ec);
    });
    for (auto& c : contexts_)
        asio::post(c->io, [ctx = c.get()] {
            for (HttpSession* s : ctx->sessions) s->closeIfIdle();
        });
    if (hub_) hub_->stop();
    // Last, so the loops are still running when the work above is posted; each run() then returns
    // once its remaining handlers are done.
    guards_.clear();
}

// Needs stop() first, since the guards would keep the joins below from ending. Without threads it
// does not wait, as nothing could bring the counts down.
void HttpServer::wait() {
    const auto deadline = std::chrono::steady_clock::now() + limits_.drain;
    const auto open = [this] {
        return connections_.load(std::memory_order_relaxed) + metricsConnections_.load(std::memory_order_relaxed);
    };
    while (open() > 0 && std::chrono::steady_clock::now() < deadline && !threads_.empty())
        std::this_thread::sleep_for(kDrainPoll);
    if (const std::size_t left = open(); left > 0 && !threads_.empty()) {
        log_.message("stopping: closing " + std::to_string(left) + " connections still open after " +
                     std::to_string(limits_.drain.count()) + " s (--drain-seconds)");
        closeEveryConnection();
    }
    for (auto& t : threads_)
        if (t.joinable()) t.join();
    threads_.clear();
    if (hub_) hub_->join();
}

// Posted to each loop, so it must come before the joins, while the loops can still run it.
void HttpServer::closeEveryConnection() {
    for (auto& c : contexts_)
        asio::post(c->io, [ctx = c.get()] {
            for (HttpSession* s : ctx->sessions) s->closeNow();
        });
}

}  // namespace rbserver
