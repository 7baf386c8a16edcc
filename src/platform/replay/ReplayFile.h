#pragma once
// The replay file (docs/replays.md): what a bout needs to be played again step for step, and no
// more. The simulation version, the seed the bout's random draws start from, the two fighters,
// the state fought for, the computer's difficulty, the bout's input events by step and the state
// hash after its last step. Reading checks everything (sizes, names, order) before it returns,
// so a file that comes from outside (a download, an upload to the web service) can never hand the
// game a bout it cannot play. Depends on the standard library alone: the web service links it too.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rb {

// The version of the simulation: rules, physics, shared math. A replay plays only in a game of its
// own version; anything that changes how a bout unfolds for the same input moves it on.
inline constexpr std::uint32_t kSimulationVersion = 1;

struct ReplayEvent {
    enum class Kind : std::uint8_t {
        KeyDown = 1,     // name: the key's input-script name ("A", "LeftArrow")
        KeyUp = 2,
        Axis = 3,        // name: the virtual axis; value
        ButtonDown = 4,  // name: the virtual button ("fist")
        ButtonUp = 5,
        Click = 6,       // name: the object whose button is clicked before the step (a pad's button)
        Press = 7,       // name: the object whose button a pointer released on within the step
        FocusIn = 8,
        FocusOut = 9,
    };
    std::uint32_t step = 0;  // of the bout: the first step after the arena loaded is 1
    Kind kind = Kind::KeyDown;
    std::string name;
    float value = 0;
    bool operator==(const ReplayEvent&) const = default;
};

struct Replay {
    std::uint32_t simulationVersion = kSimulationVersion;
    std::uint32_t seed = 0;
    std::string p1, p2, state, difficulty;  // template names, the state's key, the difficulty's key
    std::uint32_t steps = 0;                // the bout's length; finalHash is the state after it
    std::uint64_t finalHash = 0;
    std::vector<ReplayEvent> events;        // in step order
    bool operator==(const Replay&) const = default;
};

// Why a file is refused, in a sentence for the player ("The replay is cut short.").
class ReplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::size_t kMaxReplayBytes = 64 * 1024;
inline constexpr std::size_t kMaxReplayName = 64;            // bytes of one name
inline constexpr std::uint32_t kMaxReplaySteps = 60 * 60 * 30;  // half an hour of steps at 60 Hz

std::string encodeReplay(const Replay& replay);
// Throws ReplayError: not a replay, cut short, too large, another simulation version, or
// anything out of its bounds.
Replay decodeReplay(std::string_view bytes);

}  // namespace rb
