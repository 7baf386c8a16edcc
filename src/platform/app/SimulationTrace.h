#pragma once
// The trace of a run: after every game step, one line with the step's number and a hash of the
// whole simulation (every rigid body's place, rotation and velocities, then the game's own part,
// such as each fighter's health, confidence and action flags). Two runs, or two builds, that
// agree line for line simulated the same bout bit for bit. --trace FILE writes the lines; the
// browser keeps the lines of the scene being played for window.rallybrawl.trace().
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>

namespace rb {

class Engine;

// The hash of the engine's simulation as the last step left it.
std::uint64_t simulationHash(Engine& engine);
// "STEP HASH", the hash in 16 hex digits.
std::string traceLine(long step, std::uint64_t hash);

// Writes a run's trace to a file, a line a step (kept however the run ends: each line is flushed).
class TraceFile {
public:
    explicit TraceFile(const std::filesystem::path& file);
    bool ok() const { return static_cast<bool>(out_); }
    void add(long step, std::uint64_t hash);

private:
    std::ofstream out_;
};

// The lines since the scene last loaded, the newest kMaxLines of them (an hour of steps).
class SceneTrace {
public:
    static constexpr std::size_t kMaxLines = 60 * 60 * 60;
    void add(long step, std::uint64_t hash, long sceneLoads);
    // One line each, oldest first.
    const std::deque<std::pair<long, std::uint64_t>>& lines() const { return lines_; }

private:
    std::deque<std::pair<long, std::uint64_t>> lines_;
    long sceneLoads_ = -1;
};

}  // namespace rb
