#pragma once
// Players made of a few lines, for the balance report and the tests: each presses the keys and
// buttons a person would at every game step, from what is on the screen. Idle, the masher (A every
// 5 steps), one holding the fist button, the jumper (jump, then kick), the kicker (S every 5
// steps), one holding the block button, a random mix, and the skilled player (Tactics on what it
// saw 12 steps ago: guards the computer's wind-up, strikes back after a guarded blow, steps out of
// reach while the computer's blows cool down, casts when the spell is offered).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rb {
class Input;
}
class PlayerScript;

enum class ScriptedKind { Idle, Masher, HoldFist, Jumper, Kicker, HoldBlock, RandomMix, Skilled };

inline constexpr ScriptedKind kScriptedKinds[] = {ScriptedKind::Idle,   ScriptedKind::Masher,    ScriptedKind::HoldFist,
                                                  ScriptedKind::Jumper, ScriptedKind::Kicker,    ScriptedKind::HoldBlock,
                                                  ScriptedKind::RandomMix, ScriptedKind::Skilled};

const char* scriptedName(ScriptedKind kind);

class ScriptedPlayer {
public:
    virtual ~ScriptedPlayer() = default;
    // Sets this step's input for fighter 1 (`self`) against fighter 2 (`foe`); `step` counts from
    // the end of the opening taunt.
    virtual void play(rb::Input& in, const PlayerScript& self, const PlayerScript& foe, int step) = 0;
};

std::unique_ptr<ScriptedPlayer> makeScriptedPlayer(ScriptedKind kind, std::uint32_t seed);
