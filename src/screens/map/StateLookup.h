#pragma once
// Finding states of the session's campaign by the names the map's objects carry.
#include <memory>
#include <string>
#include <string_view>

#include "data/State.h"

class GameSession;

namespace menus {

// `input` without its decimal digits: the map object "HAWAII2" belongs to the state "HAWAII".
std::string alphaOnly(std::string_view input);

// First record of the state table named exactly `name` (ordinal), or null.
std::shared_ptr<State> findState(const GameSession& session, std::string_view name);

// A record of the state table drawn uniformly, or null while the table holds none.
std::shared_ptr<State> randomState(const GameSession& session);

// Gives every empty entry of the state table a named record with both counters 0, so a menu
// scene started directly (without the main screen's start-up) still has 50 states to show.
void ensureStateTable(GameSession& session);

}  // namespace menus
