/*
 * Scores a finished bout in two steps: givePoint() raises one party counter on the session's
 * current state, then keepPoint() carries both counters into the state table, which is what gets
 * saved, so the point has to be given first.
 */
#include "data/CampaignPoint.h"

#include "data/GameSession.h"
#include "platform/core/Log.h"

namespace campaign {

std::optional<std::string> givePoint(GameSession& session) {
    const GameSession::Campaign& game = session.campaign();
    const std::shared_ptr<State>& currentState = game.currentState;
    if (!currentState || !game.selectedPlayer1) return std::nullopt;
    const std::string& party = game.selectedPlayer1->partyname;
    if (party == "Democratic") {
        currentState->democraticCount += 1;
        return "democratic";
    }
    if (party == "Republican") {
        currentState->republicanCount += 1;
        return "republican";
    }
    return std::nullopt;
}

void keepPoint(GameSession& session, rb::PrefStore* store) {
    GameSession::Campaign& game = session.campaign();
    if (const std::shared_ptr<State>& currentState = game.currentState) {
        for (const auto& entry : game.states) {
            // Empty entries are skipped. Where the entry is the current state's own record, the
            // copy changes nothing; it matters for a separate record of the same name.
            if (!entry || entry->name != currentState->name) continue;
            rb::log("**** state found");
            entry->democraticCount = currentState->democraticCount;
            entry->republicanCount = currentState->republicanCount;
        }
    }
    game.saveStuff(store);
}

}  // namespace campaign
