/*
 * Collects request lines in one buffer per thread and writes them out when a buffer fills, when
 * the flusher thread makes its round, or at destruction. message() skips the buffers, so it can
 * appear ahead of lines logged earlier. Each buffer has its own mutex, shared only by its thread
 * and flushAll().
 */
#include "LogWriter.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace rbserver {
namespace {
constexpr std::size_t kFlushBytes = 64 * 1024;
constexpr auto kFlushInterval = std::chrono::milliseconds(200);
}  // namespace

// The thread uses the mutexes, buffers and stop flag at once, so flusher_ must stay the last
// member declared.
LogWriter::LogWriter(int fd) : fd_(fd), flusher_([this] { flushLoop(); }) {}

LogWriter::~LogWriter() {
    {
        std::lock_guard lock(stopMutex_);
        stopping_ = true;
    }
    stopWake_.notify_all();
    flusher_.join();
    // Picks up lines added after the flusher's last round.
    flushAll();
}

LogWriter::Buffer& LogWriter::threadBuffer() {
    thread_local const LogWriter* owner = nullptr;
    thread_local Buffer* buffer = nullptr;
    // Only a thread's first use of this writer takes the shared mutex. The cached pointer stays
    // valid as the vector grows, because each Buffer is allocated separately.
    if (owner != this) {
        std::lock_guard lock(buffersMutex_);
        buffers_.push_back(std::make_unique<Buffer>());
        buffer = buffers_.back().get();
        owner = this;
    }
    return *buffer;
}

void LogWriter::writeAll(std::string_view data) const {
    while (!data.empty()) {
        const ssize_t n = ::write(fd_, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // nowhere to log to; never stop serving for it
        // write() may take only part of the data; the loop goes on with the rest.
        data.remove_prefix(static_cast<std::size_t>(n));
    }
}

void LogWriter::line(std::string_view text) {
    Buffer& b = threadBuffer();
    std::lock_guard lock(b.mutex);
    b.data.append(text);
    b.data.push_back('\n');
    if (b.data.size() >= kFlushBytes) {
        writeAll(b.data);
        b.data.clear();
    }
}

void LogWriter::message(std::string_view text) {
    std::string out;
    appendTimestamp(out);
    out += ' ';
    appendSanitized(out, text);
    out += '\n';
    writeAll(out);
}

void LogWriter::flushAll() {
    std::lock_guard lock(buffersMutex_);
    std::string chunk;
    for (auto& b : buffers_) {
        {
            std::lock_guard bl(b->mutex);
            // The swap empties the buffer under its lock, and the write happens after release, so
            // slow output does not hold up line().
            chunk.swap(b->data);
        }
        writeAll(chunk);
        chunk.clear();
    }
}

void LogWriter::flushLoop() {
    std::unique_lock lock(stopMutex_);
    while (!stopping_) {
        stopWake_.wait_for(lock, kFlushInterval);
        // Unlocked while writing so the destructor can set the flag; it is tested again under the
        // lock, so a stop during the flush is not missed.
        lock.unlock();
        flushAll();
        lock.lock();
    }
}

void LogWriter::appendSanitized(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        // The backslash is escaped as well, so a newline (\x0a) differs from those four characters
        // typed literally (\x5cx0a).
        if (b >= 0x20 && b <= 0x7E && b != '\\') {
            out.push_back(c);
        } else {
            out += "\\x";
            out.push_back(kHex[b >> 4]);
            out.push_back(kHex[b & 0xF]);
        }
    }
}

void LogWriter::appendTimestamp(std::string& out) {
    thread_local std::time_t cachedSecond = -1;
    thread_local char cachedText[32];
    const auto now = std::chrono::system_clock::now();
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    const std::time_t second = static_cast<std::time_t>(us / 1'000'000);
    // The date text is rebuilt only when the second changes; the fraction is added on every call.
    if (second != cachedSecond) {
        std::tm tm{};
        gmtime_r(&second, &tm);
        std::strftime(cachedText, sizeof cachedText, "%Y-%m-%dT%H:%M:%S", &tm);
        cachedSecond = second;
    }
    char frac[16];
    std::snprintf(frac, sizeof frac, ".%06lldZ", static_cast<long long>(us % 1'000'000));
    out += cachedText;
    out += frac;
}

}  // namespace rbserver
