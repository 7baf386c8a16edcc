#pragma once
// A start straight into the arena from the command line (--scene fightScene --p1 --p2 --state):
// the names are checked before the engine starts and the request is kept in the run's session;
// the fight director's set-up then prepares the game data as the data holder's start-up would
// (state table, stored counters, roster; no web requests) and fills the match context, once.
// Also switches on attract mode (--autoplay).
#include <string>

class GameSession;
namespace rb {
class PrefStore;
struct Options;
}  // namespace rb

namespace DirectStart {

// Checks the request and keeps it in `session`; returns 0, or 2 after printing a one-line error.
int prepare(const rb::Options& options, GameSession& session);
// Called by the fight director's set-up: fills the game data (counters from `store`) and match
// context if a direct start is waiting in the session. True when it did.
bool applyPending(GameSession& session, const rb::PrefStore* store);

// The pieces, for tests: candidates by template name, state names exactly as the table has them.
bool isCandidate(const std::string& prefabname);
// The template name of the candidate called `name` on its selection card ("Vorhaus"), by its
// template ("Emmerich") or by its full name, in any case; empty when none is.
std::string prefabFor(const std::string& name);
void request(GameSession& session, std::string p1, std::string p2, std::string state);

}  // namespace DirectStart
