#include "platform/core/Log.h"

#include <map>

namespace rb {
namespace {

struct Sinks {
    std::map<int, LogSink> byId;  // ordered: sinks see lines in the order they were added
    int next = 1;
};

// Per thread: engines on threads side by side (the tournament's bouts) each log to their own.
Sinks& sinks() {
    thread_local Sinks s;
    return s;
}

}  // namespace

void log(std::string_view line) {
    for (auto& [id, sink] : sinks().byId) sink(line);
}

int addLogSink(LogSink sink) {
    const int id = sinks().next++;
    sinks().byId.emplace(id, std::move(sink));
    return id;
}

void removeLogSink(int id) { sinks().byId.erase(id); }

}  // namespace rb
