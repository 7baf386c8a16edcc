#pragma once
// Standings that arrive while the map is shown (the service's stream): each event is applied to
// the state table exactly like a standings reply, and what changed is told as the states whose
// colour on the map changed, with the line the map shows about each.
//
// The player's own wins that wait in the outbox are not in what the service sends: they are added
// to every state line the service sends (a reply or an event), so the map keeps them until the
// service has them; once a report is delivered it waits no more and is counted by the service alone.
#include <cstdint>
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

// A state's counts as the service sent them, before the waiting wins were added.
struct ServiceLine {
    std::string state;
    std::int32_t democratic = 0, republican = 0;
};

struct LiveUpdate {
    std::vector<LeaderChange> changes;  // in table order
    StandingsOutcome outcome;           // incomplete when a malformed line stopped the parse
    std::vector<ServiceLine> service;   // in line order
};

// A win the service has not been told of yet: a win report waiting in the outbox.
struct PendingWin {
    std::string state;  // the state table's name
    bool democratic = false;
};
// The wins of the win reports among `reportUrls` (the outbox's waiting reports), in their order;
// other reports are no wins.
std::vector<PendingWin> pendingWins(std::span<const std::string> reportUrls);
// Adds to each state the service's lines named (`outcome.named`) the waiting wins for it.
void addPendingWins(const StandingsOutcome& outcome, std::span<const PendingWin> waiting);
// Sets `state` to the service's counts with the waiting wins for it added.
void setWithPendingWins(State& state, std::int32_t democratic, std::int32_t republican,
                        std::span<const PendingWin> waiting);

// Applies one event's lines to the table (see applyStandings) with the waiting wins added, and
// reports whose colour changed.
LiveUpdate applyLiveStandings(std::string_view lines, std::span<const std::shared_ptr<State>> states,
                              std::span<const PendingWin> waiting = {});

// What the map says about a change: "Texas just turned blue", "Ohio is tied now".
std::string newsLine(const State& state, Leader now);

}  // namespace rbdata
