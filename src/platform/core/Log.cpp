#include "platform/core/Log.h"

#include <map>

namespace rb {
namespace {

struct Sink {
    LogSink write;
    LogLevel least;
};

struct Sinks {
    std::map<int, Sink> byId;  // ordered: sinks see lines in the order they were added
    int next = 1;
};

// Per thread: engines on threads side by side (the tournament's bouts) each log to their own.
Sinks& sinks() {
    thread_local Sinks s;
    return s;
}

}  // namespace

void log(std::string_view line) { log(LogLevel::Detail, line); }

void log(LogLevel level, std::string_view line) {
    for (auto& [id, sink] : sinks().byId)
        if (level >= sink.least) sink.write(line);
}

int addLogSink(LogSink sink, LogLevel least) {
    const int id = sinks().next++;
    sinks().byId.emplace(id, Sink{std::move(sink), least});
    return id;
}

void removeLogSink(int id) { sinks().byId.erase(id); }

}  // namespace rb
