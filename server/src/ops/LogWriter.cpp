/*
 * Collects lines in memory and has one thread write them to a descriptor. Callers append whole
 * lines, each ended by a newline, to their own thread's buffer or to the shared message buffer;
 * run() wakes on a timer or on wakeWriter(), empties the buffers with takeAll() and hands the text
 * to writeOut(). Only the writer thread writes to the descriptor, so a stalled reader holds up
 * that thread alone, while appends go on until the buffers reach their limit.
 */
#include "ops/LogWriter.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>

namespace rbserver {
namespace {
constexpr std::size_t kWakeBytes = 64 * 1024;  // a buffer this full is written before the interval ends
constexpr auto kFlushInterval = std::chrono::milliseconds(200);
constexpr int kPollMs = 100;
// A pipe or socket that reports room for writing takes this much without blocking; a file
// takes larger chunks.
constexpr std::size_t kStreamChunkBytes = PIPE_BUF;
constexpr std::size_t kFileChunkBytes = 1 << 20;

bool isRegularFile(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

// writer_ is the last member declared, so the thread starts once every other member run() uses is
// built.
LogWriter::LogWriter(int fd)
    : fd_(fd), chunkBytes_(isRegularFile(fd) ? kFileChunkBytes : kStreamChunkBytes), writer_([this] { run(); }) {}

LogWriter::~LogWriter() {
    {
        std::lock_guard lock(wakeMutex_);
        // Set before stopping_, because writeOut() reads the deadline without a lock once it sees
        // the flag.
        stopDeadline_ = std::chrono::steady_clock::now() + kStopDrain;
        stopping_.store(true);
        woken_ = true;
    }
    wake_.notify_all();
    writer_.join();
}

LogWriter::Outcome LogWriter::append(Buffer& b, std::string_view text, bool escape, ByteBudget* budget) {
    bool wake = false;
    {
        std::lock_guard lock(b.mutex);
        const std::size_t before = b.data.size();
        if (before + text.size() + 1 > kBufferBytes) {
            dropped_.fetch_add(1, std::memory_order_relaxed);
            return Outcome::dropped;
        }
        if (escape) appendSanitized(b.data, text);
        else b.data.append(text);
        b.data.push_back('\n');
        const std::size_t bytes = b.data.size() - before;
        // Escaping can turn one byte into four, so the size is checked again: 300,000 bytes of
        // 0xFF pass the first test but grow to 1,200,000, over the limit of 1,048,576, and are cut
        // off again.
        if (b.data.size() > kBufferBytes) {
            b.data.resize(before);
            dropped_.fetch_add(1, std::memory_order_relaxed);
            return Outcome::dropped;
        }
        // Asked last, so that a dropped line spends none of the budget. A line left out is not
        // counted in dropped_.
        if (budget && !budget->take(bytes)) {
            b.data.resize(before);
            return Outcome::leftOut;
        }
        // True only for the line that crosses the mark: going from 65,000 to 65,600 bytes wakes
        // the writer, the next line does not.
        wake = before < kWakeBytes && b.data.size() >= kWakeBytes;
    }
    if (wake) wakeWriter();
    return Outcome::written;
}

void LogWriter::wakeWriter() {
    {
        std::lock_guard lock(wakeMutex_);
        woken_ = true;
    }
    wake_.notify_one();
}

LogWriter::Outcome LogWriter::line(std::string_view text, ByteBudget* budget) {
    return append(buffers_.local(), text, true, budget);
}

void LogWriter::message(std::string_view text) {
    std::string out;
    appendTimestamp(out);
    out += ' ';
    appendSanitized(out, text);
    if (append(messages_, out, false, nullptr) == Outcome::written) wakeWriter();
}

std::string LogWriter::takeAll() {
    std::string chunk;
    {
        std::lock_guard lock(messages_.mutex);
        chunk.swap(messages_.data);
    }
    buffers_.forEach([&chunk](Buffer& b) {
        std::lock_guard bl(b.mutex);
        chunk += b.data;
        // clear() keeps the string's capacity in practice, so a busy thread need not grow its
        // buffer anew after each round.
        b.data.clear();
    });
    return chunk;
}

void LogWriter::writeOut(std::string_view data) {
    while (!data.empty()) {
        pollfd p{fd_, POLLOUT, 0};
        const int ready = ::poll(&p, 1, kPollMs);
        if (ready == 0 || (ready < 0 && errno == EINTR)) {
            // The deadline counts only when poll() finds no room or is interrupted; a reader that
            // still takes data is not cut off by it.
            if (stopping_.load() && std::chrono::steady_clock::now() > stopDeadline_) break;
            continue;
        }
        if (ready < 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL))) break;  // nowhere to log to
        const ssize_t n = ::write(fd_, data.data(), std::min(data.size(), chunkBytes_));
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) break;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    if (!data.empty()) dropped_.fetch_add(static_cast<std::uint64_t>(std::count(data.begin(), data.end(), '\n')));
}

void LogWriter::run() {
    for (;;) {
        {
            std::unique_lock lock(wakeMutex_);
            wake_.wait_for(lock, kFlushInterval, [this] { return woken_; });
            woken_ = false;
        }
        // Read before takeAll(): whatever was buffered when the stop was asked for is then still
        // taken in this last round.
        const bool last = stopping_.load();
        writeOut(takeAll());
        if (last) return;
    }
}

void LogWriter::appendSanitized(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        // The backslash is escaped too, so that a typed \x0a (which becomes \x5cx0a) can be told
        // from an escaped newline.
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
    // The date and time text is formatted again only when the second changes; the microseconds are
    // added fresh each time.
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
