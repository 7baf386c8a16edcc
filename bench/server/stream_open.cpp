// What opening a standings stream costs the server, against a request it answers 404: each of
// THREADS client threads opens a connection, sends one request, reads what it needs and closes,
// COUNT times in all. Modes:
//   stream      GET .../standings/events, read until the first event has come, close
//   404         GET /nothing with Connection: close on a fresh connection, read the reply, close
//   404-kept    GET /nothing on one keep-alive connection per thread (no connection costs)
// bench/server/stream_open.sh builds and runs it and reads the server's CPU time around it.
//
//   stream_open PORT MODE COUNT THREADS
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

constexpr std::string_view kStreamRequest =
    "GET /webapps/games/rallybrawl/standings/events HTTP/1.1\r\nHost: bench\r\nAccept: text/event-stream\r\n\r\n";
constexpr std::string_view kClosingRequest = "GET /nothing HTTP/1.1\r\nHost: bench\r\nConnection: close\r\n\r\n";
constexpr std::string_view kKeptRequest = "GET /nothing HTTP/1.1\r\nHost: bench\r\n\r\n";

int connectTo(unsigned short port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        std::perror("connect");
        std::exit(1);
    }
    return fd;
}

void sendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) {
            std::perror("send");
            std::exit(1);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Reads until `done` says the bytes so far are enough (or the server closes); false on a close
// before that.
template <typename Done>
bool readUntil(int fd, std::string& got, Done done) {
    char chunk[16384];
    while (!done(got)) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return done(got);
        got.append(chunk, static_cast<std::size_t>(n));
    }
    return true;
}

// One whole reply with a Content-Length (a 404's), at the front of `got`; its size, or 0.
std::size_t replyEnd(const std::string& got) {
    const std::size_t head = got.find("\r\n\r\n");
    if (head == std::string::npos) return 0;
    const std::size_t at = got.find("Content-Length: ");
    if (at == std::string::npos || at > head) return 0;
    const std::size_t end = head + 4 + std::strtoul(got.c_str() + at + 16, nullptr, 10);
    return got.size() >= end ? end : 0;
}

bool once(unsigned short port, std::string_view mode, int& kept) {
    std::string got;
    if (mode == "404-kept") {
        if (kept < 0) kept = connectTo(port);
        sendAll(kept, kKeptRequest);
        const bool ok = readUntil(kept, got, [](const std::string& g) { return replyEnd(g) > 0; });
        return ok && got.starts_with("HTTP/1.1 404");
    }
    const int fd = connectTo(port);
    bool ok = false;
    if (mode == "stream") {
        sendAll(fd, kStreamRequest);
        // The head, then the block of the first event (every state's line) and its blank line.
        ok = readUntil(fd, got, [](const std::string& g) {
            const std::size_t head = g.find("\r\n\r\n");
            return head != std::string::npos && g.find("WYOMING", head) != std::string::npos &&
                   g.find("\n\n", g.find("WYOMING", head)) != std::string::npos;
        });
        ok = ok && got.starts_with("HTTP/1.1 200");
    } else {
        sendAll(fd, kClosingRequest);
        ok = readUntil(fd, got, [](const std::string& g) { return replyEnd(g) > 0; }) && got.starts_with("HTTP/1.1 404");
    }
    ::close(fd);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: stream_open PORT stream|404|404-kept COUNT THREADS\n");
        return 2;
    }
    const auto port = static_cast<unsigned short>(std::atoi(argv[1]));
    const std::string mode = argv[2];
    const long count = std::atol(argv[3]);
    const int threads = std::atoi(argv[4]);
    std::atomic<long> next{0}, failed{0};
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::thread> clients;
    for (int t = 0; t < threads; ++t)
        clients.emplace_back([&] {
            int kept = -1;
            while (next.fetch_add(1) < count)
                if (!once(port, mode, kept)) ++failed;
            if (kept >= 0) ::close(kept);
        });
    for (auto& c : clients) c.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%s: %ld in %.2f s (%.0f/s), %ld failed\n", mode.c_str(), count, seconds, count / seconds, failed.load());
    return failed.load() == 0 ? 0 : 1;
}
