#include "stream/EventStream.h"

#include <array>
#include <boost/asio/write.hpp>
#include <random>

namespace rbserver {
namespace asio = boost::asio;

namespace {

constexpr std::string_view kChunkedHeader =
    "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-cache\r\n"
    "X-Accel-Buffering: no\r\nConnection: close\r\nTransfer-Encoding: chunked\r\n\r\n";
constexpr std::string_view kPlainHeader =
    "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-cache\r\n"
    "X-Accel-Buffering: no\r\nConnection: close\r\n\r\n";
constexpr std::string_view kLastChunk = "0\r\n\r\n";

const StreamPiece& heartbeatPiece() {
    static const StreamPiece piece = StreamPiece::of(": keep-alive\n\n");
    return piece;
}

std::minstd_rand& randomOfThisThread() {
    thread_local std::minstd_rand random{std::random_device{}()};
    return random;
}

std::chrono::milliseconds drawRetry() {
    std::uniform_int_distribution<long> ms(EventStream::kRetryMin.count(), EventStream::kRetryMax.count());
    return std::chrono::milliseconds(ms(randomOfThisThread()));
}

// A tenth of the lifetime at most is taken off, at random.
std::chrono::steady_clock::duration drawLifetime(std::chrono::seconds lifetime) {
    std::uniform_real_distribution<double> share(0.9, 1.0);
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(lifetime * share(randomOfThisThread()));
}

// The header and the retry field: bytes of this stream alone, written as they are. The field
// opens the first event's block, or makes a block of its own when no event follows.
StreamPiece opening(bool chunked, bool alone) {
    const StreamPiece retry =
        StreamPiece::of("retry: " + std::to_string(drawRetry().count()) + (alone ? "\n\n" : "\n"));
    auto text = std::make_shared<std::string>(chunked ? kChunkedHeader : kPlainHeader);
    *text += retry.bytes(chunked);
    const auto size = static_cast<std::uint32_t>(text->size());
    return {std::move(text), 0, size};
}

}  // namespace

EventStream::EventStream(asio::ip::tcp::socket socket, HttpServer& server, StreamHub::Lane& lane,
                         std::string connectionKey, StreamBudget::Place place, bool chunked)
    : socket_(std::move(socket)), server_(server), lane_(lane), connectionKey_(std::move(connectionKey)),
      place_(std::move(place)),
      deadline_(std::chrono::steady_clock::now() + drawLifetime(server.streams()->settings().lifetime)),
      chunked_(chunked) {
    // A stream is a trickle of small events: a fixed send buffer bounds what a client that stops
    // reading holds in the kernel (autotuning could let it grow to megabytes).
    boost::system::error_code ec;
    socket_.set_option(asio::socket_base::send_buffer_size(kSendBufferBytes), ec);
    lane_.streams.insert(this);
    server_.metrics().streamOpened();
}

EventStream::~EventStream() {
    lane_.streams.erase(this);
    server_.streams()->budget().give(place_);
    server_.metrics().streamClosed();
    server_.metrics().connectionClosed();
    server_.sessionEnded(connectionKey_);
}

void EventStream::start(const StandingsFeed::Opening& first) {
    seq_ = first.seq;
    queue_.push_back({opening(chunked_, !first.event), false});
    if (first.event) queue_.push_back({*first.event, true});
    writeNext();
    watchForClose();
}

void EventStream::push(const StreamPiece& event, std::uint64_t seq) {
    if (closed_ || seq <= seq_) return;
    seq_ = seq;
    enqueue(event, true);
}

void EventStream::heartbeat(std::chrono::steady_clock::time_point now, std::chrono::milliseconds period) {
    if (closed_) return;
    if (writing_ && now - writeStarted_ >= period) return close(true);
    if (!writing_) enqueue(heartbeatPiece(), false);
}

void EventStream::end() {
    if (closed_) return;
    if (!writing_ && chunked_) {
        // Only if it goes into the socket's buffer at once: a stop waits for no client.
        boost::system::error_code ec;
        socket_.non_blocking(true, ec);
        if (!ec) socket_.write_some(asio::buffer(kLastChunk.data(), kLastChunk.size()), ec);
    }
    close(false);
}

void EventStream::enqueue(StreamPiece piece, bool event) {
    if (closed_) return;
    if (queue_.size() >= kMaxQueuedPieces) return close(true);
    queue_.push_back({std::move(piece), event});
    if (!writing_) writeNext();
}

// Everything waiting goes in one write (the opening: the header, the retry field and the first
// event), so that the client is woken once for it, not once a piece.
void EventStream::writeNext() {
    writing_ = true;
    writeStarted_ = std::chrono::steady_clock::now();
    inFlight_ = std::min(queue_.size(), kPiecesPerWrite);
    // Handed over by value (the write keeps its own copy); the places past the pieces stay empty.
    std::array<asio::const_buffer, kPiecesPerWrite> buffers{};
    for (std::size_t i = 0; i < inFlight_; ++i) {
        const std::string_view bytes = queue_[i].piece.bytes(chunked_);
        buffers[i] = asio::buffer(bytes.data(), bytes.size());
    }
    asio::async_write(socket_, buffers,
                      [self = shared_from_this()](boost::system::error_code ec, std::size_t) { self->onWritten(ec); });
}

void EventStream::onWritten(boost::system::error_code ec) {
    writing_ = false;
    if (ec || closed_) return close(false);
    for (std::size_t i = 0; i < inFlight_; ++i)
        if (queue_[i].event) server_.metrics().countStreamEvent();
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(inFlight_));
    inFlight_ = 0;
    if (!queue_.empty()) writeNext();
}

// The client sends nothing after its request: a read ends when it closes the connection (or
// sends more, which a stream does not take).
void EventStream::watchForClose() {
    socket_.async_read_some(asio::buffer(readByte_), [self = shared_from_this()](boost::system::error_code, std::size_t) {
        self->close(false);
    });
}

void EventStream::close(bool slow) {
    if (closed_) return;
    closed_ = true;
    if (slow) server_.metrics().countSlowStream();
    boost::system::error_code ec;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
    socket_.close(ec);
}

}  // namespace rbserver
