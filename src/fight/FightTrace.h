#pragma once
// What the engine's trace and replays read of a bout (GameSession answers the engine with these):
// each fighter's health, confidence and action flags (read through its one const query, state()),
// the bout a scene holds, and the setting up of a watched replay's bout.
#include <optional>
#include <string>

#include "platform/core/Session.h"

namespace rb {
class Scene;
class StateHash;
}  // namespace rb
class GameSession;

namespace FightTrace {

// The arena's two fighters, fighter 1 first.
void addFighters(rb::StateHash& hash, rb::Scene& scene);
// The bout of an arena scene (its fight director), or nothing.
std::optional<rb::Session::Bout> boutIn(rb::Scene& scene, const GameSession& session);
// Sets up `bout` for watching: a direct start of the arena with its fighters and state, counted
// for nothing. Empty when it can, else why not.
std::string watch(GameSession& session, const rb::Session::Bout& bout);

}  // namespace FightTrace
