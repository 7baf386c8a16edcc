#pragma once
// Log output (stderr by default). Request lines are buffered per thread and written in chunks
// a few times a second, so logging every request costs no lock shared between threads;
// messages (start, stop, errors) are written at once.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace rbserver {

class LogWriter {
public:
    explicit LogWriter(int fd);
    ~LogWriter();  // writes what is buffered
    LogWriter(const LogWriter&) = delete;
    LogWriter& operator=(const LogWriter&) = delete;

    void line(std::string_view text);     // buffered
    void message(std::string_view text);  // written now, prefixed with the time

    // Appends text with every byte outside printable ASCII (and the backslash) as \xHH.
    static void appendSanitized(std::string& out, std::string_view text);
    // "2025-01-31T12:00:00.123456Z"
    static void appendTimestamp(std::string& out);

private:
    struct Buffer {
        std::mutex mutex;
        std::string data;
    };
    Buffer& threadBuffer();
    void writeAll(std::string_view data) const;
    void flushAll();
    void flushLoop();

    int fd_;
    std::mutex buffersMutex_;
    std::vector<std::unique_ptr<Buffer>> buffers_;
    std::mutex stopMutex_;
    std::condition_variable stopWake_;
    bool stopping_ = false;
    std::thread flusher_;
};

}  // namespace rbserver
