// Holds N standings streams open (GET .../standings/events) while other load runs, reading and
// dropping what they send, at as little CPU cost as a client can: one thread, epoll, no parsing
// beyond the end of each stream's first event. bench/server/streams.sh builds and runs it.
//
//   stream_hold PORT[,PORT...] COUNT SECONDS
//
// Prints "streams open: ..." once every stream has had its first event, holds them until SIGTERM
// or SECONDS, then prints how many are still open, and exits 0 when all are.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char kRequest[] =
    "GET /webapps/games/rallybrawl/standings/events HTTP/1.1\r\nHost: bench\r\nAccept: text/event-stream\r\n\r\n";
constexpr int kOpenAtOnce = 200;  // connections in their first exchange at once (the listen backlog is finite)

volatile std::sig_atomic_t stopRequested = 0;

struct Stream {
    int fd = -1;
    bool ready = false;  // its first event has come
    bool open = false;
    std::string head;    // what came before the end of the first event
};

int connectTo(unsigned short port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 && errno != EINPROGRESS) {
        std::perror("connect");
        std::exit(1);
    }
    return fd;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: stream_hold PORT[,PORT...] COUNT SECONDS\n");
        return 2;
    }
    std::vector<unsigned short> ports;
    for (char* p = std::strtok(argv[1], ","); p; p = std::strtok(nullptr, ",")) ports.push_back(std::atoi(p));
    const int count = std::atoi(argv[2]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[3]));
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    std::signal(SIGTERM, [](int) { stopRequested = 1; });
    std::signal(SIGINT, [](int) { stopRequested = 1; });
    std::signal(SIGPIPE, SIG_IGN);

    const int ep = epoll_create1(0);
    std::vector<Stream> streams(static_cast<std::size_t>(count));
    const auto started = std::chrono::steady_clock::now();
    int opened = 0, ready = 0, open = 0;
    static char buffer[1 << 16];
    epoll_event events[1024];
    bool announced = false;
    while (!stopRequested && std::chrono::steady_clock::now() < deadline) {
        while (opened < count && opened - ready < kOpenAtOnce) {
            Stream& s = streams[static_cast<std::size_t>(opened)];
            s.fd = connectTo(ports[static_cast<std::size_t>(opened) % ports.size()]);
            s.open = true;
            ++open;
            epoll_event e{};
            e.events = EPOLLOUT | EPOLLIN;
            e.data.u32 = static_cast<std::uint32_t>(opened);
            epoll_ctl(ep, EPOLL_CTL_ADD, s.fd, &e);
            ++opened;
        }
        if (!announced && ready == count) {
            std::printf("streams open: %d over %zu server(s), every one with its first event, after %.1f s\n", count,
                        ports.size(), std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
            std::fflush(stdout);
            announced = true;
        }
        const int n = epoll_wait(ep, events, 1024, 200);
        for (int i = 0; i < n; ++i) {
            Stream& s = streams[events[i].data.u32];
            if (!s.open) continue;
            if (events[i].events & EPOLLOUT) {
                // Connected: the request (small enough to go at once), then only reading.
                if (::send(s.fd, kRequest, sizeof kRequest - 1, MSG_NOSIGNAL) != sizeof kRequest - 1) {
                    std::fprintf(stderr, "stream %u: request not sent\n", events[i].data.u32);
                    return 1;
                }
                epoll_event e{};
                e.events = EPOLLIN;
                e.data.u32 = events[i].data.u32;
                epoll_ctl(ep, EPOLL_CTL_MOD, s.fd, &e);
            }
            if (!(events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR))) continue;
            for (;;) {
                const ssize_t got = ::recv(s.fd, buffer, sizeof buffer, 0);
                if (got > 0) {
                    if (!s.ready) {
                        s.head.append(buffer, static_cast<std::size_t>(got));
                        const std::size_t body = s.head.find("\r\n\r\n");
                        if (body != std::string::npos && s.head.find("\n\n", body + 4) != std::string::npos) {
                            s.ready = true;
                            std::string().swap(s.head);
                            ++ready;
                        }
                    }
                    continue;
                }
                if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
                if (!s.ready) {
                    std::fprintf(stderr, "stream %u ended before its first event\n", events[i].data.u32);
                    return 1;
                }
                s.open = false;  // the server ended it, or the connection failed
                --open;
                ::close(s.fd);
                break;
            }
        }
    }
    std::printf("streams still open at the end: %d of %d\n", open, count);
    return open == count ? 0 : 1;
}
