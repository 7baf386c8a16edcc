#pragma once
// Small fixtures for engine tests: an engine with a scene built by a lambda, a captured log, and
// frames stepped by hand.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"

namespace rbtest {

inline constexpr float kFrame = 1.0f / 60.0f;

// Captures every log line while it lives.
struct LogCapture {
    std::vector<std::string> lines;
    rb::ScopedLogSink sink{[this](std::string_view l) { lines.emplace_back(l); }};
    bool contains(std::string_view s) const {
        for (const auto& l : lines)
            if (l == s) return true;
        return false;
    }
    int count(std::string_view s) const {
        int n = 0;
        for (const auto& l : lines) n += l == s;
        return n;
    }
};

// Registers `builder` as scene `name` and loads it.
inline void loadScene(rb::Engine& e, const std::string& name, std::function<void(rb::Scene&)> builder) {
    rb::Registry::addScene(name, std::move(builder));
    e.loadSceneNow(name);
}

inline void runFrames(rb::Engine& e, int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) e.frame(dt);
}

}  // namespace rbtest
