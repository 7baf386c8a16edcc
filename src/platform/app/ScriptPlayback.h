#pragma once
// Applies one input event (from a script, a recording or a live device) to the engine's input.
#include "platform/app/InputScript.h"

namespace rb {

class Engine;

void applyScriptEvent(Engine& engine, const ScriptEvent& event);

// The seed written at the head of a recording ("# seed N"), if the script text has one.
std::optional<std::uint32_t> recordedSeed(const std::string& scriptText);
std::string seedLine(std::uint32_t seed);

}  // namespace rb
