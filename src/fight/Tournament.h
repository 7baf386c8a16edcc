#pragma once
// The balance report (--tournament N): N headless attract-mode bouts for every pairing of the four
// candidates, with consecutive seeds, each in a fresh engine that shows nothing, sends no reports
// and keeps its data in a temporary folder, played on every core this process may use. Prints win
// rates, mean bout length and mean score, the knock-outs and how often the fighters stood too close.
#include <cstdint>
#include <string>
#include <vector>

#include "fight/ScriptedPlayers.h"

namespace rb {
struct Options;
}

namespace Tournament {

// One bout's outcome. A bout that has not ended within the frame cap counts as undecided.
struct BoutResult {
    bool ended = false;
    bool player1Won = false;
    float seconds = 0;       // game time from the end of the opening taunt to the result screen
    int player1Score = 0;
    int player2Score = 0;
    int fightTicks = 0;  // frames from the end of the opening taunt to the result screen
    int closeTicks = 0;  // of those, frames with the fighters nearer than kCloseMetres
    int overlapTicks = 0;  // of those, frames with the torsos inside each other
    bool operator==(const BoutResult&) const = default;
};

// Fighters nearer than this stand inside each other.
constexpr float kCloseMetres = 0.6f;

// Game time a bout may run before it counts as undecided.
constexpr float kBoutCapSeconds = 600.0f;

// Scripted players' bouts are undecided after this much game time.
constexpr float kScriptedCapSeconds = 180.0f;

// Plays one attract-mode bout, headless, at the options' frame rate, with the given seed.
BoutResult playBout(const std::string& p1, const std::string& p2, std::uint32_t seed, const rb::Options& options);
// Plays one bout of a scripted player (fighter 1) against the computer of the options' difficulty.
BoutResult playScriptedBout(const std::string& p1, const std::string& p2, std::uint32_t seed, const rb::Options& options,
                            ScriptedKind player);

// The candidates in roster order, as the templates are named.
std::vector<std::string> candidates();

// The players' table: each scripted player against each difficulty, `bouts` bouts a cell.
void printDifficultyTable(int bouts, const rb::Options& options, int workers);

// Plays `bouts` bouts per pairing from the options' seed (1 when none was given) and prints the
// table to standard output. Returns the process exit status.
int run(int bouts, const rb::Options& options);

}  // namespace Tournament
