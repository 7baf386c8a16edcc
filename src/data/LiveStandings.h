#pragma once
// Standings that arrive while the map is shown (the service's stream): each event is applied to
// the state table exactly like a standings reply, and what changed is told as the states whose
// colour on the map changed, with the line the map shows about each.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/State.h"
#include "data/WebServiceProtocol.h"

namespace rbdata {

// Who a state's colour on the map says leads it.
enum class Leader { Unplayed, Tied, Democratic, Republican };
Leader leaderOf(const State& state);

struct LeaderChange {
    std::shared_ptr<State> state;
    Leader before;
    Leader after;
};

struct LiveUpdate {
    std::vector<LeaderChange> changes;  // in table order
    StandingsOutcome outcome;           // incomplete when a malformed line stopped the parse
};

// Applies one event's lines to the table (see applyStandings) and reports whose colour changed.
LiveUpdate applyLiveStandings(std::string_view lines, std::span<const std::shared_ptr<State>> states);

// What the map says about a change: "Texas just turned blue", "Ohio is tied now".
std::string newsLine(const State& state, Leader now);

}  // namespace rbdata
