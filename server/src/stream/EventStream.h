#pragma once
// One open standings stream (GET .../standings/events): the connection an HttpSession handed
// over once it had read the request. Small by design, as thousands stay open: a socket, the
// pieces waiting to be written (shared with every other stream) and a few fields. Lives on one
// lane of the StreamHub, which hands it the feed's cuts and heartbeats there.
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "http/HttpServer.h"
#include "stream/StandingsFeed.h"
#include "stream/StreamBudget.h"
#include "stream/StreamHub.h"

namespace rbserver {

class EventStream : public std::enable_shared_from_this<EventStream> {
public:
    // Events waiting for a client that reads too slowly; one more and the stream is closed.
    static constexpr std::size_t kMaxQueuedPieces = 64;
    static constexpr int kSendBufferBytes = 32 * 1024;  // the kernel's, for the socket
    static constexpr std::size_t kPiecesPerWrite = 8;    // gathered into one write at most
    // A client's reconnection delay (the retry field), drawn per stream so that the clients of a
    // server that stops do not all come back in the same instant.
    static constexpr std::chrono::milliseconds kRetryMin{2000};
    static constexpr std::chrono::milliseconds kRetryMax{5000};

    // `connectionKey`: the address the connection is counted under (empty: not counted), handed
    // over with the socket. `chunked`: HTTP/1.1; an HTTP/1.0 client reads until the close.
    // `place`: where the stream is counted in the hub's budget, given back when it ends.
    EventStream(boost::asio::ip::tcp::socket socket, HttpServer& server, StreamHub::Lane& lane,
                std::string connectionKey, StreamBudget::Place place, bool chunked);
    ~EventStream();
    EventStream(const EventStream&) = delete;
    EventStream& operator=(const EventStream&) = delete;

    // Writes the response header, the retry field and the opening event (none: nothing missed).
    void start(const StandingsFeed::Opening& opening);
    // A cut of the feed, in order; a cut the opening already covered is skipped.
    void push(const StreamPiece& event, std::uint64_t seq);
    // A comment line keeps the connection open through proxies; a stream whose write has not
    // gone out since the last heartbeat is closed as slow.
    void heartbeat(std::chrono::steady_clock::time_point now, std::chrono::milliseconds period);
    // The server stops: the stream's end is sent if it can go at once, and the connection closed.
    void end();
    // Past its lifetime (drawn a little shorter for each stream, so that the clients of streams
    // opened together come back spread out): it ends as at a stop, and its client reconnects.
    bool expired(std::chrono::steady_clock::time_point now) const { return !closed_ && now >= deadline_; }

private:
    struct Queued {
        StreamPiece piece;
        bool event;  // counted in /metrics when written (heartbeats and the header are not)
    };
    void enqueue(StreamPiece piece, bool event);
    void writeNext();
    void onWritten(boost::system::error_code ec);
    void watchForClose();
    void close(bool slow);

    boost::asio::ip::tcp::socket socket_;
    HttpServer& server_;
    StreamHub::Lane& lane_;
    std::string connectionKey_;
    StreamBudget::Place place_;
    std::chrono::steady_clock::time_point deadline_;
    std::vector<Queued> queue_;  // the first inFlight_ are being written
    std::size_t inFlight_ = 0;
    std::uint64_t seq_ = 0;
    std::chrono::steady_clock::time_point writeStarted_{};
    bool chunked_;
    bool writing_ = false;
    bool closed_ = false;
    char readByte_[1] = {};
};

}  // namespace rbserver
