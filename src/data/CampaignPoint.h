#pragma once
// The campaign's side of a finished bout: the point for the player's party in the state fought
// for, won or lost, and its keeping (the state table's entry takes the current state's counters,
// and the progress is saved). The fight director calls these at the end of a bout and reports the
// point itself.
#include <optional>
#include <string>

namespace rb {
class PrefStore;
}
class GameSession;

namespace campaign {

// Adds the point to the current state's counter of the player's candidate's party and returns the
// party word of the report ("democratic" or "republican"); nothing without a current state or for
// a party that is neither.
std::optional<std::string> givePoint(GameSession& session);

// Copies the current state's counters into every entry of the state table of its name (logging
// "**** state found" for each), then saves the progress (also without a current state).
void keepPoint(GameSession& session, rb::PrefStore* store);

}  // namespace campaign
