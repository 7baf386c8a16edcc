/*
 * Turns a batch of standings lines into map changes. applyLiveStandings records each state's
 * leader, lets applyStandings overwrite the shared State records, copies the service's own counts,
 * adds the player's waiting wins and then compares leaders again, so that order must hold. The
 * waiting wins come from pendingWins, which reads them back out of the unsent report URLs, and
 * newsLine words a change for the player.
 */
#include "data/LiveStandings.h"

#include <algorithm>

#include "data/StateNames.h"

namespace rbdata {

Leader leaderOf(const State& s) {
    if (s.democraticCount > s.republicanCount) return Leader::Democratic;
    if (s.republicanCount > s.democraticCount) return Leader::Republican;
    // Equal counts split here: 2-2 is a tie, 0-0 is a state nobody has played.
    return s.democraticCount >= 1 ? Leader::Tied : Leader::Unplayed;
}

namespace {

constexpr std::string_view kWinReport = "savewin.php?";

// The value of `key` in the query of `url`, empty when it has none.
std::string_view queryValue(std::string_view url, std::string_view key) {
    // Without a '?' find returns npos, and npos + 1 wraps to 0, so the whole text is then read as
    // the query.
    std::string_view query = url.substr(url.find('?') + 1);
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        // The strict size test keeps pair[key.size()] in range; requiring '=' there stops "party"
        // from matching "partyname=x".
        if (pair.size() > key.size() && pair.substr(0, key.size()) == key && pair[key.size()] == '=')
            return pair.substr(key.size() + 1);
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return {};
}

}  // namespace

std::vector<PendingWin> pendingWins(std::span<const std::string> reportUrls) {
    std::vector<PendingWin> wins;
    for (const std::string& url : reportUrls) {
        if (urlTail(url).substr(0, kWinReport.size()) != kWinReport) continue;
        const std::string_view state = queryValue(url, "statename");
        const std::string_view party = queryValue(url, "party");
        if (state.empty() || (party != "democratic" && party != "republican")) continue;
        wins.push_back({std::string(state), party == "democratic"});
    }
    return wins;
}

void setWithPendingWins(State& state, std::int32_t democratic, std::int32_t republican,
                        std::span<const PendingWin> waiting) {
    state.democraticCount = democratic;
    state.republicanCount = republican;
    for (const PendingWin& w : waiting)
        if (w.state == state.name) ++(w.democratic ? state.democraticCount : state.republicanCount);
}

void addPendingWins(const StandingsOutcome& outcome, std::span<const PendingWin> waiting) {
    std::vector<const State*> done;  // a state named twice takes its last line, and its wins once
    for (auto it = outcome.named.rbegin(); it != outcome.named.rend(); ++it) {
        State* s = it->get();
        if (!s || std::find(done.begin(), done.end(), s) != done.end()) continue;
        done.push_back(s);
        // The counts passed in are the ones already stored in the state, so a second call for the
        // same state would add its wins again: 3 with one waiting win must become 4, not 5.
        setWithPendingWins(*s, s->democraticCount, s->republicanCount, waiting);
    }
}

LiveUpdate applyLiveStandings(std::string_view lines, std::span<const std::shared_ptr<State>> states,
                              std::span<const PendingWin> waiting) {
    std::vector<Leader> before;
    before.reserve(states.size());
    for (const auto& s : states) before.push_back(s ? leaderOf(*s) : Leader::Unplayed);
    LiveUpdate update{{}, applyStandings(lines, states), {}};
    // Copied before addPendingWins runs, because afterwards the records no longer show what the
    // service sent.
    for (const auto& s : update.outcome.named)
        if (s) update.service.push_back({s->name, s->democraticCount, s->republicanCount});
    addPendingWins(update.outcome, waiting);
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
