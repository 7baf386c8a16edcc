#pragma once
// The game's log: free-text lines, exactly as the game writes them, sent to every sink added on
// the same thread (the game runs on one; engines on other threads keep their lines apart). Each
// line has a level: the game's own lines are details (every step may write some); the platform
// marks its start-up lines, warnings and errors, so that a terminal can leave the details to the file.
#include <functional>
#include <string_view>

namespace rb {

using LogSink = std::function<void(std::string_view line)>;

enum class LogLevel { Detail, Info, Warning, Error };

// A detail line: the game's own lines.
void log(std::string_view line);
void log(LogLevel level, std::string_view line);
// Adds a sink for the lines of `least` and above; returns an id for removeLogSink.
int addLogSink(LogSink sink, LogLevel least = LogLevel::Detail);
void removeLogSink(int id);

// A sink for the lifetime of a scope (tests capture the log with it).
class ScopedLogSink {
public:
    explicit ScopedLogSink(LogSink sink, LogLevel least = LogLevel::Detail) : id_(addLogSink(std::move(sink), least)) {}
    ~ScopedLogSink() { removeLogSink(id_); }
    ScopedLogSink(const ScopedLogSink&) = delete;
    ScopedLogSink& operator=(const ScopedLogSink&) = delete;

private:
    int id_;
};

}  // namespace rb
