#pragma once
// Log output (stderr by default), written by one writer thread so that no request ever waits on
// the log's reader. Request lines go into a bounded buffer per thread (no lock shared between
// threads) and are written in chunks a few times a second; messages (start, stop, errors) wake
// the writer at once. When a reader stops reading (a stalled journal, a full pipe) the buffers
// fill up and further lines are dropped and counted instead.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ops/ByteBudget.h"
#include "ops/PerThread.h"

namespace rbserver {

class LogWriter {
public:
    explicit LogWriter(int fd);
    ~LogWriter();  // writes what is buffered, for at most kStopDrain if the reader is stuck
    LogWriter(const LogWriter&) = delete;
    LogWriter& operator=(const LogWriter&) = delete;

    enum class Outcome { written, leftOut, dropped };
    // A line, buffered, with every byte outside printable ASCII (and the backslash) escaped as
    // \xHH, so that nothing it holds can forge a line. With a `budget`, it is written only while
    // the budget has room for its bytes (leftOut otherwise); dropped when the reader lags.
    Outcome line(std::string_view text, ByteBudget* budget = nullptr);
    void message(std::string_view text);  // prefixed with the time, escaped, written soon

    std::uint64_t droppedLines() const { return dropped_.load(std::memory_order_relaxed); }

    // Appends text with every byte outside printable ASCII (and the backslash) as \xHH.
    static void appendSanitized(std::string& out, std::string_view text);
    // "2025-01-31T12:00:00.123456Z"
    static void appendTimestamp(std::string& out);

    static constexpr std::size_t kBufferBytes = 1 << 20;  // per thread, and for messages
    static constexpr auto kStopDrain = std::chrono::seconds(2);

private:
    struct Buffer {
        std::mutex mutex;
        std::string data;
    };
    // Escaped when `escape`; leftOut when the budget is spent, dropped when the buffer is full.
    Outcome append(Buffer& b, std::string_view text, bool escape, ByteBudget* budget);
    void wakeWriter();
    std::string takeAll();
    // Writes all of data unless the reader stays stuck past the deadline (while stopping).
    void writeOut(std::string_view data);
    void run();

    int fd_;
    std::size_t chunkBytes_;
    std::atomic<std::uint64_t> dropped_{0};
    PerThread<Buffer> buffers_;
    Buffer messages_;
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    bool woken_ = false;
    std::atomic<bool> stopping_{false};
    std::chrono::steady_clock::time_point stopDeadline_{};
    std::thread writer_;
};

}  // namespace rbserver
