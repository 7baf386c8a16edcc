/*
 * Turns each screen change or event into a JSON object stamped with the wall clock and hands it to
 * append(), the one place that writes to the file.
 */
#include "platform/services/Analytics.h"

#include <chrono>

#include <nlohmann/json.hpp>

namespace rb {
namespace {

double secondsSince1970() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

// Append mode keeps the records of earlier runs. file_ is declared before out_, so the path is
// ready when the stream opens it.
Analytics::Analytics(const std::filesystem::path& dataDir)
    : file_(dataDir / "analytics.jsonl"), out_(file_, std::ios::app) {}

void Analytics::setCurrentScreen(std::string_view screenName, std::string_view screenClass) {
    // Indent -1 keeps the object on one line; the replace handler substitutes invalid UTF-8, where
    // the default would throw.
    append(nlohmann::json{{"time", secondsSince1970()}, {"kind", "screen"}, {"name", screenName}, {"class", screenClass}}
               .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void Analytics::logEvent(std::string_view name) {
    append(nlohmann::json{{"time", secondsSince1970()}, {"kind", "event"}, {"name", name}}
               .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void Analytics::append(const std::string& line) {
    out_ << line << '\n';
    out_.flush();  // one whole line at a time, so a crash loses at most the event being written
}

Analytics* analytics() { return hasEngine() ? engine().system<Analytics>() : nullptr; }

}  // namespace rb
