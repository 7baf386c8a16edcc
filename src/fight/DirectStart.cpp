/*
 * Turns the command line's fighter and state names into a request held in the session, which the
 * arena later uses up. The work has two stages: prepare checks the names and stores the request,
 * then applyPending builds the game data and resolves the stored names against it. Strings are
 * kept between the stages, not character pointers, because the name checks run on throwaway
 * sessions with rosters of their own.
 */
#include "fight/DirectStart.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <string_view>
#include <tuple>

#include "data/GameSession.h"
#include "data/StateLookup.h"
#include "platform/app/Options.h"

namespace {

// The pair a bare direct start fights with: roster entries 0 and 2.
constexpr const char* kDefaultP1 = "Emmerich";
constexpr const char* kDefaultP2 = "Osgood";

// The names on the selection screen's cards, by roster entry.
constexpr std::array<const char*, 4> kCardNames = {"Vorhaus", "Marisol", "Osgood", "Dunmere"};

bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // tolower is undefined for negative values other than EOF, hence the casts to unsigned char.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

std::shared_ptr<Character> candidate(const GameSession& session, const std::string& prefabname) {
    for (const auto& c : session.campaign().availableCharacters)
        if (c && c->prefabname == prefabname) return c;
    return nullptr;
}

}  // namespace

namespace DirectStart {

bool isCandidate(const std::string& prefabname) {
    GameSession roster;
    roster.campaign().buildRoster();
    return candidate(roster, prefabname) != nullptr;
}

std::string prefabFor(const std::string& name) {
    GameSession roster;
    roster.campaign().buildRoster();
    for (const auto& c : roster.campaign().availableCharacters) {
        if (!c) continue;
        const auto id = static_cast<std::size_t>(c->id);
        // The entry's id, not its place in the list, picks the card name; an id past the table
        // simply has none. So "vorhaus" matches the entry with id 0, and the result is that
        // entry's template name.
        const bool card = id < kCardNames.size() && sameLetters(name, kCardNames[id]);
        if (card || sameLetters(name, c->prefabname) || sameLetters(name, c->name)) return c->prefabname;
    }
    return {};
}

void request(GameSession& session, std::string p1, std::string p2, std::string state) {
    // Replaces a request still waiting; only the latest is kept.
    session.run().pendingDirectStart = GameSession::RunFlags::DirectStartRequest{std::move(p1), std::move(p2), std::move(state)};
}

int prepare(const rb::Options& options, GameSession& session) {
    // These run flags are set for every scene, before the names are checked, so they stay set even
    // when 2 is returned.
    session.run().autoplay = options.autoplay || options.demo;  // the demo plays both sides
    session.run().bot1 = options.bot1;
    session.run().bot2 = options.bot2;
    session.run().realTime = !options.headless;
    if (options.scene != "fightScene") return 0;
    const std::string p1 = prefabFor(options.p1.empty() ? kDefaultP1 : options.p1);
    const std::string p2 = prefabFor(options.p2.empty() ? kDefaultP2 : options.p2);
    for (const auto& [flag, given, found] : {std::tuple{"--p1", &options.p1, &p1}, std::tuple{"--p2", &options.p2, &p2}})
        if (found->empty()) {
            std::fprintf(stderr, "rallybrawl: %s: no candidate named %s (Vorhaus or Emmerich, Marisol, Osgood, Dunmere)\n",
                         flag, given->c_str());
            return 2;
        }
    const std::string state = rbdata::stateKeyFor(options.state);
    // An empty state is allowed and means no state; only a name that was given but not found is an
    // error.
    if (!options.state.empty() && state.empty()) {
        std::fprintf(stderr, "rallybrawl: --state: no state named %s (a state's name in any case, e.g. ohio or \"new york\")\n",
                     options.state.c_str());
        return 2;
    }
    request(session, p1, p2, state);
    return 0;
}

bool applyPending(GameSession& session, const rb::PrefStore* store) {
    if (!session.run().pendingDirectStart) return false;
    // Copied before the reset, which destroys the stored request; clearing it makes a second call
    // return false and leave the session alone.
    const GameSession::RunFlags::DirectStartRequest req = *session.run().pendingDirectStart;
    session.run().pendingDirectStart.reset();
    session.campaign().setupStates();
    session.campaign().loadStuff(store);
    session.campaign().buildRoster();
    session.campaign().selectedPlayer1 = candidate(session, req.p1);
    session.campaign().selectedPlayer2 = candidate(session, req.p2);
    // Relies on setupStates having run above, just as the two candidates rely on buildRoster.
    session.campaign().currentState = req.state.empty() ? nullptr : session.campaign().stateNamed(req.state);
    return true;
}

}  // namespace DirectStart
