#pragma once
// Analytics on the desktop: every screen change and event is appended to analytics.jsonl in the
// data folder, one JSON object a line:
//   {"time": seconds since 1970, "kind": "screen", "name": ..., "class": ...}
//   {"time": seconds since 1970, "kind": "event", "name": ...}
#include <filesystem>
#include <fstream>
#include <string_view>

#include "platform/core/Engine.h"

namespace rb {

class Analytics : public EngineSystem {
public:
    explicit Analytics(const std::filesystem::path& dataDir);

    void setCurrentScreen(std::string_view screenName, std::string_view screenClass);
    void logEvent(std::string_view name);

    const std::filesystem::path& file() const { return file_; }

private:
    void append(const std::string& line);

    std::filesystem::path file_;
    std::ofstream out_;
};

// The running engine's analytics (null when none was added).
Analytics* analytics();

}  // namespace rb
