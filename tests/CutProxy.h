#pragma once
// A TCP proxy on an ephemeral loopback port in front of a web service, for the tests of what the
// game does when the network goes: open, it forwards each request and its answer (one exchange a
// connection, then both sides close); cut, it resets every connection at once; or it forwards the
// first win report, waits for the service's whole answer (the report is stored by then) and resets
// the game's connection instead of passing the answer on. The standings stream, an answer that
// never ends, is relayed both ways as it comes until either side closes or the proxy is cut. Each
// connection has a thread of its own.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "HttpTestServer.h"

namespace rbtest {

class CutProxy {
public:
    enum class Mode { Open, Cut, LoseFirstWinAnswer };

    explicit CutProxy(int upstreamPort) : upstream_(upstreamPort), fd_(HttpTestServer::listenOnLoopback(port_)) {
        thread_ = std::thread([this] { serve(); });
    }
    ~CutProxy() {
        stop_ = true;
        thread_.join();
        std::lock_guard lock(mutex_);
        for (std::thread& t : connections_) t.join();
        ::close(fd_);
    }
    CutProxy(const CutProxy&) = delete;
    CutProxy& operator=(const CutProxy&) = delete;

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void setMode(Mode m) { mode_ = m; }
    // Win reports that reached the service through the proxy.
    int winsForwarded() const { return wins_; }

private:
    static constexpr int kPollMs = 20;
    static constexpr int kQuietLimitMs = 10000;  // a side silent this long ends the exchange

    void serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, kPollMs) <= 0) continue;
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) continue;
            std::lock_guard lock(mutex_);
            connections_.emplace_back([this, client] { exchange(client); });
        }
    }

    // Closes with a reset, as a network that went away does.
    static void reset(int fd) {
        const linger abort{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        ::close(fd);
    }

    // Reads until `complete` holds for what came, the peer closes or it stays silent too long.
    template <class Complete>
    static std::string readUntil(int fd, Complete complete) {
        std::string text;
        char buf[4096];
        for (int quiet = 0; !complete(text) && quiet < kQuietLimitMs; quiet += kPollMs) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, kPollMs) <= 0) continue;
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            text.append(buf, static_cast<std::size_t>(n));
            quiet = 0;
        }
        return text;
    }

    // A whole answer: its header and as many body bytes as its Content-Length says.
    static bool wholeAnswer(const std::string& text) {
        const std::size_t end = text.find("\r\n\r\n");
        if (end == std::string::npos) return false;
        std::string head = text.substr(0, end);
        for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::size_t at = head.find("content-length:");
        const std::size_t length = at == std::string::npos ? 0 : std::stoul(head.substr(at + 15));
        return text.size() >= end + 4 + length;
    }

    static void sendAll(int fd, const std::string& text) {
        for (std::size_t sent = 0; sent < text.size();) {
            const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
        }
    }

    void exchange(int client) {
        if (mode_ == Mode::Cut) return reset(client);
        const std::string request = readUntil(client, [](const std::string& t) { return t.find("\r\n\r\n") != std::string::npos; });
        const bool win = request.find("/savewin.php?") != std::string::npos;
        const int service = HttpTestServer::connectToLoopback(upstream_);
        if (service < 0) return reset(client);
        sendAll(service, request);
        if (request.find("/standings/events") != std::string::npos) return relay(client, service);
        const std::string answer = readUntil(service, wholeAnswer);
        ::close(service);
        if (win) ++wins_;
        if (win && mode_ == Mode::LoseFirstWinAnswer && !lostOne_.exchange(true)) return reset(client);
        sendAll(client, answer);
        ::close(client);
    }

    // Passes bytes both ways until a side closes, the proxy stops or it is cut (a reset).
    void relay(int client, int service) {
        char buf[4096];
        while (!stop_ && mode_ != Mode::Cut) {
            pollfd p[2] = {{client, POLLIN, 0}, {service, POLLIN, 0}};
            if (::poll(p, 2, kPollMs) <= 0) continue;
            bool closed = false;
            for (int i = 0; i < 2 && !closed; ++i) {
                if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                const ssize_t n = ::recv(p[i].fd, buf, sizeof buf, 0);
                if (n <= 0) closed = true;
                else sendAll(p[1 - i].fd, std::string(buf, static_cast<std::size_t>(n)));
            }
            if (closed) break;
        }
        ::close(service);
        reset(client);
    }

    int upstream_;
    int port_ = 0;
    int fd_;
    std::atomic<Mode> mode_{Mode::Open};
    std::atomic<int> wins_{0};
    std::atomic<bool> lostOne_{false};
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::thread> connections_;
};

}  // namespace rbtest
