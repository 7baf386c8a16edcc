#pragma once
// A file of the web site sent on a connection after its reply header: straight from the page
// cache into the socket (sendfile), a piece at a time, yielding to the thread's other
// connections between pieces. Nothing of the file passes through the server's own memory, and
// the socket's send buffer is fixed at about kWindowBytes, so a client that stops reading holds
// at most that much. A transfer that makes no progress for kStallTimeout is ended. Lives on its
// connection's thread; owned by its session, which it tells once, when it is done.
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "http/StaticFiles.h"

namespace rbserver {

// Bytes that file transfers may have sent and their clients not yet read, all of them together:
// each transfer of a file larger than kUnbudgetedBytes holds its window (the file's size, at most
// kWindowBytes) from its start to its end. Smaller files go into the socket at once, as the
// standings reply does, so that the page and its small files are always served. Thread-safe.
class UnreadBudget {
public:
    explicit UnreadBudget(std::uint64_t bytes) : budget_(bytes) {}
    bool reserve(std::uint64_t bytes);  // false: the budget is spent
    void release(std::uint64_t bytes) { used_.fetch_sub(bytes, std::memory_order_relaxed); }

private:
    const std::uint64_t budget_;
    std::atomic<std::uint64_t> used_{0};
};

class FileTransfer : public std::enable_shared_from_this<FileTransfer> {
public:
    static constexpr std::uint64_t kWindowBytes = 1 << 20;  // in flight at most, per connection
    static constexpr std::uint64_t kPieceBytes = 256 << 10;  // sent before the thread's next turn
    static constexpr auto kStallTimeout = std::chrono::seconds(10);

    // `done(true)` once every byte has gone into the socket; false when the client went, the
    // transfer stalled or the file got shorter than its header promised (the connection must
    // then close).
    using Done = std::function<void(bool sent)>;

    FileTransfer(boost::asio::ip::tcp::socket& socket, std::shared_ptr<const SiteFile> file, Done done);
    void start();

    static constexpr std::uint64_t kUnbudgetedBytes = 16 << 10;

    // The part of the budget a transfer of `size` bytes holds.
    static std::uint64_t windowOf(std::uint64_t size) { return size > kUnbudgetedBytes ? std::min(size, kWindowBytes) : 0; }

private:
    void pump();
    void watchForStall();
    void finish(bool sent);

    boost::asio::ip::tcp::socket& socket_;
    std::shared_ptr<const SiteFile> file_;
    Done done_;
    boost::asio::steady_timer stallTimer_;
    std::uint64_t sent_ = 0;
    std::chrono::steady_clock::time_point lastProgress_;
    bool finished_ = false;
};

}  // namespace rbserver
