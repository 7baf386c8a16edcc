#pragma once
// Players made of a few lines, for the balance report and the tests: each presses the keys and
// buttons at fixed times, without looking at the bout. Idle, the masher (A every 5 steps), one
// holding the fist button, one alternating fist and kick every 4 to 8 steps, the jumper (jump,
// then kick), the kicker (S every 5 steps), one holding the block button, the block rhythm (block
// for 40 to 60 steps, punch, kick, block again) and a random mix. The skilled player that looks at
// the bout is an outside bot (tools/bots/).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rb {
class Input;
}

enum class ScriptedKind { Idle, Masher, HoldFist, FistKick, Jumper, Kicker, HoldBlock, BlockRhythm, RandomMix };

inline constexpr ScriptedKind kScriptedKinds[] = {
    ScriptedKind::Idle,   ScriptedKind::Masher,    ScriptedKind::HoldFist,    ScriptedKind::FistKick, ScriptedKind::Jumper,
    ScriptedKind::Kicker, ScriptedKind::HoldBlock, ScriptedKind::BlockRhythm, ScriptedKind::RandomMix};

const char* scriptedName(ScriptedKind kind);

class ScriptedPlayer {
public:
    virtual ~ScriptedPlayer() = default;
    // Sets this step's input for the player's fighter; `step` counts from the end of the opening
    // taunt.
    virtual void play(rb::Input& in, int step) = 0;
};

std::unique_ptr<ScriptedPlayer> makeScriptedPlayer(ScriptedKind kind, std::uint32_t seed);
