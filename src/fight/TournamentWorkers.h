#pragma once
// Plays the balance report's bouts on every core: each worker is a thread that takes the next bout
// from a shared counter and plays it in an engine of its own, with a session of its own (the
// engine, its clock, random generator, physics settings and match context are per thread), writing
// the result into the bout's slot. A bout depends only on what the schedule says of it (its pairing,
// seed, scripted player and the computer's difficulty, all carried by its Bout into its own
// engine's options and session), so the results are the same whichever worker played them, and the
// same as one thread playing them all in order.
#include <vector>

#include "fight/TournamentBout.h"

namespace rb {
struct Options;
}

namespace Tournament {

// The cores this process may run on (at least 1).
int availableCores();

// Plays every bout, on up to `workers` threads (1: on this one), each worker keeping its data in a
// folder of its own under the options' data folder. Results come in the order of
// `bouts`. Bouts a failed worker left unplayed are played here afterwards.
std::vector<BoutResult> playAll(const std::vector<Bout>& bouts, const rb::Options& options, int workers);

}  // namespace Tournament
