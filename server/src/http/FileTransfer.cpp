#include "http/FileTransfer.h"

#include <sys/sendfile.h>

#include <boost/asio/post.hpp>
#include <cerrno>

namespace rbserver {
namespace asio = boost::asio;

bool UnreadBudget::reserve(std::uint64_t bytes) {
    std::uint64_t used = used_.load(std::memory_order_relaxed);
    do {
        if (used + bytes > budget_) return false;
    } while (!used_.compare_exchange_weak(used, used + bytes, std::memory_order_relaxed));
    return true;
}

FileTransfer::FileTransfer(asio::ip::tcp::socket& socket, std::shared_ptr<const SiteFile> file, Done done)
    : socket_(socket), file_(std::move(file)), done_(std::move(done)), stallTimer_(socket.get_executor()) {}

void FileTransfer::start() {
    boost::system::error_code ec;
    // The kernel doubles what it is asked for (its own bookkeeping): about a window in flight.
    socket_.set_option(asio::socket_base::send_buffer_size(static_cast<int>(kWindowBytes / 2)), ec);
    socket_.native_non_blocking(true, ec);
    if (ec) return finish(false);
    lastProgress_ = std::chrono::steady_clock::now();
    watchForStall();
    pump();
}

void FileTransfer::pump() {
    if (finished_) return;
    const std::uint64_t size = file_->size();
    if (sent_ == size) return finish(true);
    auto offset = static_cast<off_t>(sent_);
    const ssize_t n = ::sendfile(socket_.native_handle(), file_->descriptor(), &offset,
                                 static_cast<std::size_t>(std::min(size - sent_, kPieceBytes)));
    if (n > 0) {
        sent_ += static_cast<std::uint64_t>(n);
        lastProgress_ = std::chrono::steady_clock::now();
        // The thread's other connections go first before the next piece.
        return asio::post(socket_.get_executor(), [self = shared_from_this()] { self->pump(); });
    }
    if (n < 0 && errno == EINTR) return asio::post(socket_.get_executor(), [self = shared_from_this()] { self->pump(); });
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        // The socket's buffer is full: the client has not read it yet.
        return socket_.async_wait(asio::ip::tcp::socket::wait_write,
                                  [self = shared_from_this()](boost::system::error_code ec) {
                                      if (ec) return self->finish(false);
                                      self->pump();
                                  });
    }
    finish(false);  // the client went, or the file is shorter now than its header said
}

void FileTransfer::watchForStall() {
    stallTimer_.expires_at(lastProgress_ + kStallTimeout);
    stallTimer_.async_wait([self = shared_from_this()](boost::system::error_code ec) {
        if (ec || self->finished_) return;
        if (std::chrono::steady_clock::now() - self->lastProgress_ < kStallTimeout) return self->watchForStall();
        boost::system::error_code ignored;
        self->socket_.cancel(ignored);  // the wait for room ends, and with it the transfer
        self->finish(false);
    });
}

void FileTransfer::finish(bool sent) {
    if (finished_) return;
    finished_ = true;
    stallTimer_.cancel();
    Done done = std::move(done_);
    done(sent);
}

}  // namespace rbserver
