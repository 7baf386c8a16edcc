#include "support/HttpTestClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace rbtest {

HttpTestClient::HttpTestClient(unsigned short port, int receiveBufferBytes) : port_(port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // Set before connect, because TCP settles window scaling during the handshake.
    if (receiveBufferBytes > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes, sizeof receiveBufferBytes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        throw std::runtime_error("cannot connect to the test server");
}

HttpTestClient::~HttpTestClient() { ::close(fd_); }

// send() may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a closed
// connection into a false return; without it SIGPIPE would end the test process.
bool HttpTestClient::sendRaw(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

bool HttpTestClient::fill(std::chrono::milliseconds timeout) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return false;
    char chunk[16384];
    const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    // 0 is an orderly close, -1 an error such as a reset; callers see both as false, just like a
    // timeout.
    if (n <= 0) return false;
    pending_.append(chunk, static_cast<std::size_t>(n));
    return true;
}

std::optional<HttpResponse> HttpTestClient::readHead(std::chrono::milliseconds timeout) {
    std::size_t headEnd;
    while ((headEnd = pending_.find("\r\n\r\n")) == std::string::npos)
        if (!fill(timeout)) return std::nullopt;
    HttpResponse r;
    const std::string head = pending_.substr(0, headEnd);
    // The three characters after the first space: "HTTP/1.1 404 Not Found" gives 404.
    r.status = std::stoi(head.substr(head.find(' ') + 1, 3));
    std::size_t pos = head.find("\r\n");
    // pos stands on the CRLF before the next header line, so the status line is passed over. For
    // the last header next is npos, which takes the rest of head and then ends the loop.
    while (pos != std::string::npos && pos < head.size()) {
        const std::size_t next = head.find("\r\n", pos + 2);
        const std::string line = head.substr(pos + 2, next == std::string::npos ? std::string::npos : next - pos - 2);
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string name = line.substr(0, colon);
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
            r.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
        }
        pos = next;
    }
    pending_.erase(0, headEnd + 4);
    return r;
}

bool HttpTestClient::skip(std::size_t count, std::chrono::milliseconds timeout) {
    // With 10 bytes pending and a count of 25, 15 remain to be dropped; if fill() then brings 20,
    // the last 5 stay for the next read.
    while (pending_.size() < count) {
        count -= pending_.size();
        pending_.clear();
        if (!fill(timeout)) return false;
    }
    pending_.erase(0, count);
    return true;
}

std::optional<HttpResponse> HttpTestClient::read(std::chrono::milliseconds timeout) {
    auto head = readHead(timeout);
    if (!head) return std::nullopt;
    HttpResponse& r = *head;
    // Without a Content-Length the body counts as empty, and whatever follows the head stays in
    // pending_.
    const std::size_t length = r.headers.count("content-length") ? std::stoul(r.headers["content-length"]) : 0;
    while (pending_.size() < length)
        if (!fill(timeout)) return std::nullopt;
    r.body = pending_.substr(0, length);
    pending_.erase(0, length);
    return r;
}

std::optional<HttpResponse> HttpTestClient::get(const std::string& target) {
    if (!sendRaw("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")) return std::nullopt;
    return read();
}

std::optional<HttpResponse> HttpTestClient::post(const std::string& target, const std::string& body,
                                                 const std::string& headers) {
    if (!sendRaw("POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(body.size()) +
                 "\r\n" + headers + "\r\n" + body))
        return std::nullopt;
    return read();
}

std::string HttpTestClient::readSome(std::chrono::milliseconds timeout) {
    if (pending_.empty()) fill(timeout);
    std::string some;
    some.swap(pending_);
    return some;
}

std::string HttpTestClient::readToEnd(std::chrono::milliseconds timeout) {
    while (fill(timeout)) {
    }
    std::string all;
    all.swap(pending_);
    return all;
}

bool HttpTestClient::closedByPeer(std::chrono::milliseconds timeout) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return false;
    char c;
    // MSG_PEEK leaves the byte for a later read. Unread data gives false even if a close follows
    // it; a reset counts as closed.
    return ::recv(fd_, &c, 1, MSG_PEEK) <= 0;
}

bool HttpTestClient::peerHasRead(std::chrono::milliseconds timeout) {
    sockaddr_in local{};
    socklen_t size = sizeof local;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &size);
    // The server's end: local 127.0.0.1:port_, remote this socket's port. Ports are in hex there.
    char ends[64];
    std::snprintf(ends, sizeof ends, "0100007F:%04X 0100007F:%04X", port_, ntohs(local.sin_port));
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        std::ifstream table("/proc/net/tcp");
        for (std::string line; std::getline(table, line);) {
            const std::size_t at = line.find(ends);
            if (at == std::string::npos) continue;
            // ... local remote state tx_queue:rx_queue ...
            std::istringstream fields(line.substr(at + std::strlen(ends)));
            std::string state, queues;
            fields >> state >> queues;
            // queues looks like "00000000:0000001A", and the part after the colon is the receive
            // queue. Eight zeros mean that nothing waits there; a missing row just leads to
            // another try.
            if (queues.substr(queues.find(':') + 1) == std::string(8, '0')) return true;
        }
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// A failed send is not checked here: it surfaces as a missing reply, which throws.
HttpResponse httpGet(unsigned short port, const std::string& target) {
    HttpTestClient client(port);
    client.sendRaw("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    auto r = client.read();
    if (!r) throw std::runtime_error("no reply to " + target);
    return *r;
}

}  // namespace rbtest
