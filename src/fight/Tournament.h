#pragma once
// The balance report (--tournament N): N headless attract-mode bouts for every pairing of the four
// candidates, with consecutive seeds, played on every core this process may use; it prints win
// rates, mean bout length and mean score, the knock-outs, how often the fighters stood too close
// and the put-backs. Then the players' table: each scripted player, and an outside bot when
// --bot1 names one, against each difficulty, 40 bouts a cell, with the player's win %, the
// median bout length, the share of bouts the round clock decided, the undecided ones and the
// put-backs.
#include <cstdint>
#include <string>
#include <vector>

#include "fight/TournamentBout.h"

namespace rb {
struct Options;
}

namespace Tournament {

// Bouts a cell of the players' table.
constexpr int kPlayersBoutsPerCell = 40;

// One cell of the players' table: `bouts` bouts of a scripted player (or, with `bot` given, of
// that outside bot) against a difficulty, through every pairing in turn (the player's fighter
// changes every bout, the computer's every fourth), with consecutive seeds from `firstSeed`.
std::vector<Bout> playersCell(std::optional<ScriptedKind> player, const std::string& difficulty, int bouts,
                              std::uint32_t firstSeed, const std::string& bot = {});

// The players' table: each scripted player (and the options' --bot1, if any) against each
// difficulty, `bouts` bouts a cell.
void printPlayersTable(int bouts, const rb::Options& options, int workers);

// Plays `bouts` bouts per pairing from the options' seed (1 when none was given) and prints the
// report to standard output. Returns the process exit status.
int run(int bouts, const rb::Options& options);

}  // namespace Tournament
