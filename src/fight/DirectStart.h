#pragma once
// A start straight into the arena from the command line (--scene fightScene --p1 --p2 --state):
// the names are checked before the engine starts, and the fight director's set-up then prepares
// the game data as the data holder's start-up would (state table, stored counters, roster; no web
// requests) and fills the match context, once. Also switches on attract mode (--autoplay).
#include <string>

namespace rb {
struct Options;
}

namespace DirectStart {

// Checks and keeps the request; returns 0, or 2 after printing a one-line error.
int prepare(const rb::Options& options);
// Called by the fight director's set-up: fills the game data and match context if a direct
// start is waiting. True when it did.
bool applyPending();

// The pieces, for tests: candidates by template name, state names exactly as the table has them.
bool isCandidate(const std::string& prefabname);
// The template name of the candidate called `name` on its selection card ("Vorhaus"), by its
// template ("Emmerich") or by its full name, in any case; empty when none is.
std::string prefabFor(const std::string& name);
void request(std::string p1, std::string p2, std::string state);

}  // namespace DirectStart
