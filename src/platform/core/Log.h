#pragma once
// The game's log: free-text lines, exactly as the game writes them, sent to every sink added on
// the same thread (the game runs on one; engines on other threads keep their lines apart).
#include <functional>
#include <string_view>

namespace rb {

using LogSink = std::function<void(std::string_view line)>;

void log(std::string_view line);
// Adds a sink; returns an id for removeLogSink.
int addLogSink(LogSink sink);
void removeLogSink(int id);

// A sink for the lifetime of a scope (tests capture the log with it).
class ScopedLogSink {
public:
    explicit ScopedLogSink(LogSink sink) : id_(addLogSink(std::move(sink))) {}
    ~ScopedLogSink() { removeLogSink(id_); }
    ScopedLogSink(const ScopedLogSink&) = delete;
    ScopedLogSink& operator=(const ScopedLogSink&) = delete;

private:
    int id_;
};

}  // namespace rb
