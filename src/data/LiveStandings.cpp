/*
 * Finds map colour changes by comparing each state's leader before and after an update. Counts
 * that move without changing the leader, such as 3 to 2 becoming 4 to 2, are not reported.
 */
#include "data/LiveStandings.h"

#include "data/StateNames.h"

namespace rbdata {

Leader leaderOf(const State& s) {
    if (s.democraticCount > s.republicanCount) return Leader::Democratic;
    if (s.republicanCount > s.democraticCount) return Leader::Republican;
    // The counts are equal here: 0 to 0 is Unplayed, 1 to 1 is Tied.
    return s.democraticCount >= 1 ? Leader::Tied : Leader::Unplayed;
}

LiveUpdate applyLiveStandings(std::string_view lines, std::span<const std::shared_ptr<State>> states) {
    std::vector<Leader> before;
    before.reserve(states.size());
    // Taken before applyStandings changes the states in place. Null entries get a placeholder so
    // that the indices still match.
    for (const auto& s : states) before.push_back(s ? leaderOf(*s) : Leader::Unplayed);
    LiveUpdate update{{}, applyStandings(lines, states)};
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (!states[i]) continue;
        const Leader now = leaderOf(*states[i]);
        if (now != before[i]) update.changes.push_back({states[i], before[i], now});
    }
    return update;
}

std::string newsLine(const State& state, Leader now) {
    const std::string name(properStateName(state.name));
    switch (now) {
        case Leader::Democratic: return name + " just turned blue";
        case Leader::Republican: return name + " just turned red";
        case Leader::Tied: return name + " is tied now";
        case Leader::Unplayed: break;
    }
    return name + " is up for grabs again";
}

}  // namespace rbdata
