#pragma once
// A tiny HTTP server for client tests: loopback, ephemeral port, one connection at a time on its
// own thread. Replies are chosen by the file name of the request path; every request target and
// head is recorded, and the body a request carries (by its Content-Length).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rbtest {

class HttpTestServer {
public:
    struct Reply {
        Reply(int s = 200, std::string b = {}, std::string type = {})
            : status(s), body(std::move(b)), contentType(std::move(type)) {}
        int status;
        std::string body;
        std::string contentType;  // no Content-Type header when empty
    };

    HttpTestServer() : fd_(listenOnLoopback(port_)) {
        thread_ = std::thread([this] { serve(); });
    }
    ~HttpTestServer() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // The reply for requests whose path ends in `file` ("getstatestandings.php"); others get an
    // empty 200.
    void setReply(const std::string& file, Reply reply) {
        std::lock_guard lock(mutex_);
        replies_[file] = std::move(reply);
    }
    std::vector<std::string> targets() const {
        std::lock_guard lock(mutex_);
        return targets_;
    }
    // Each request's line and headers, up to the blank line that ends them.
    std::vector<std::string> heads() const {
        std::lock_guard lock(mutex_);
        return heads_;
    }
    // Each request's body (empty for one without).
    std::vector<std::string> bodies() const {
        std::lock_guard lock(mutex_);
        return bodies_;
    }

    // A socket that listens but never answers (the kernel completes the connection).
    static int listenOnLoopback(int& port) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd, 16);
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        return fd;
    }
    // A connection to a loopback port; -1 when nothing listens there.
    static int connectToLoopback(int port) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<std::uint16_t>(port));
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
        ::close(fd);
        return -1;
    }
    // A port on which nothing listens.
    static int closedPort() {
        int port = 0;
        ::close(listenOnLoopback(port));
        return port;
    }

private:
    void serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c >= 0) answer(c);
        }
    }

    void answer(int c) {
        std::string request;
        char buf[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, static_cast<std::size_t>(n));
        }
        const std::size_t headEnd = request.find("\r\n\r\n");
        const std::size_t lengthAt = request.find("\r\nContent-Length: ");
        const std::size_t length = lengthAt < headEnd ? std::stoul(request.substr(lengthAt + 18)) : 0;
        while (headEnd != std::string::npos && request.size() < headEnd + 4 + length) {
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, static_cast<std::size_t>(n));
        }
        const std::size_t sp1 = request.find(' ');
        const std::size_t sp2 = request.find(' ', sp1 + 1);
        const std::string target = sp1 == std::string::npos ? "" : request.substr(sp1 + 1, sp2 - sp1 - 1);
        Reply reply;
        {
            std::lock_guard lock(mutex_);
            targets_.push_back(target);
            heads_.push_back(request.substr(0, headEnd + 2));
            bodies_.push_back(headEnd == std::string::npos ? std::string() : request.substr(headEnd + 4, length));
            const std::string path = target.substr(0, target.find('?'));
            const std::string file = path.substr(path.rfind('/') + 1);
            if (auto it = replies_.find(file); it != replies_.end()) reply = it->second;
        }
        const std::string type = reply.contentType.empty() ? "" : "Content-Type: " + reply.contentType + "\r\n";
        const std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " X\r\n" + type + "Content-Length: " +
                                std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body;
        for (std::size_t sent = 0; sent < out.size();) {
            const ssize_t n = ::send(c, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        ::close(c);
    }

    int port_ = 0;
    int fd_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::vector<std::string> targets_;
    std::vector<std::string> heads_;
    std::vector<std::string> bodies_;
};

}  // namespace rbtest
