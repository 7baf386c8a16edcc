/*
 * Searches the session's state table by exact name or at random, and fills its empty entries. Both
 * searches skip null entries and give null when nothing fits.
 */
#include "screens/map/StateLookup.h"

#include <algorithm>
#include <vector>

#include "data/GameSession.h"
#include "data/StateNames.h"
#include "platform/core/Random.h"

namespace menus {

std::string alphaOnly(std::string_view input) {
    std::string out;
    out.reserve(input.size());
    // Digits go wherever they stand, so "A1B2" becomes "AB"; spaces and other signs stay.
    for (char c : input)
        if (c < '0' || c > '9') out.push_back(c);
    return out;
}

std::shared_ptr<State> findState(const GameSession& session, std::string_view name) {
    for (const auto& s : session.states)
        if (s && s->name == name) return s;
    return nullptr;
}

std::shared_ptr<State> randomState(const GameSession& session) {
    std::vector<std::shared_ptr<State>> records;
    for (const auto& s : session.states)
        if (s) records.push_back(s);
    if (records.empty()) return nullptr;
    return records[static_cast<std::size_t>(rb::Random::range(0, static_cast<int>(records.size())))];
}

void ensureStateTable(GameSession& session) {
    auto& table = session.states;
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Records already present keep their object and counters, so a second call changes
        // nothing.
        if (table[i]) continue;
        table[i] = std::make_shared<State>();
        table[i]->name = std::string(rbdata::kStateNames[i]);
    }
}

}  // namespace menus
