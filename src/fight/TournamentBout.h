#pragma once
// One bout of the balance report (--tournament): a pairing, a seed, and who plays fighter 1 (the
// computer in attract mode, a scripted player or an outside bot) against the computer of a
// difficulty. It is played headless in an engine and session of its own, shows nothing, sends no
// reports and keeps its data in the options' folder, so a bout depends only on what its Bout says.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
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
    bool byClock = false;    // the round clock ran out and decided it
    float seconds = 0;       // game time from the end of the opening taunt to the result screen
    int player1Score = 0;
    int player2Score = 0;
    int fightTicks = 0;    // frames from the end of the opening taunt to the result screen
    int closeTicks = 0;    // of those, frames with the fighters nearer than kCloseMetres
    int overlapTicks = 0;  // of those, frames with the torsos inside each other
    int putBacks = 0;      // times either fighter was put back on the floor
    bool operator==(const BoutResult&) const = default;
};

struct Bout {
    Bout(std::string one, std::string two, std::uint32_t boutSeed, std::optional<ScriptedKind> scripted = std::nullopt,
         std::string computer = {}, std::string botCommand = {})
        : p1(std::move(one)), p2(std::move(two)), seed(boutSeed), player(scripted), difficulty(std::move(computer)),
          bot(std::move(botCommand)) {}
    std::string p1, p2;
    std::uint32_t seed = 0;
    std::optional<ScriptedKind> player;  // a scripted player for fighter 1
    std::string difficulty;              // the computer's; empty: the options'
    std::string bot;                     // an outside bot for fighter 1 (a command for /bin/sh -c)
    // Attract mode: the computer on both sides.
    bool attract() const { return !player && bot.empty(); }
};

// Fighters nearer than this stand inside each other.
constexpr float kCloseMetres = 0.6f;

// Game time an attract-mode bout may run before it counts as undecided.
constexpr float kBoutCapSeconds = 600.0f;

// A player's bouts are undecided after this much game time.
constexpr float kScriptedCapSeconds = 180.0f;

// Plays one bout, headless, at the options' frame rate.
BoutResult play(const Bout& bout, const rb::Options& options);

// The candidates in roster order, as the templates are named.
std::vector<std::string> candidates();

}  // namespace Tournament
