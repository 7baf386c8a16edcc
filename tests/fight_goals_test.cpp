// The players' table's goals, over the same 40 bouts a cell as --tournament plays: no player that
// keeps to fixed timings wins more than 15% against Champion or half against Tough, the skilled
// outside bot wins 40-80% against Champion and over 90% against Classic, every bout at Tough and
// Champion ends, nobody needs a put-back; and the harder computers never stand off for more than
// about 3 s while the player mashes, guards or idles in reach.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

#include "ArenaBout.h"
#include "fight/ScriptedPlayers.h"
#include "fight/Tournament.h"
#include "fight/TournamentWorkers.h"

using rbtest::ArenaBout;

namespace {

const std::string kSkilledBot = "python3 " RB_SOURCE_DIR "/tools/bots/skilled.py";
constexpr int kBouts = Tournament::kPlayersBoutsPerCell;

struct CellResult {
    int wins = 0, undecided = 0, putBacks = 0;
};

CellResult playCell(std::optional<ScriptedKind> player, const char* difficulty, const std::string& bot = {}) {
    registerGameScenes();
    rb::Options options;
    options.headless = true;
    options.server = "http://127.0.0.1:9";
    options.dataDir = std::filesystem::temp_directory_path() / ("rb-goals-" + std::to_string(::getpid()));
    CellResult cell;
    for (const auto& r : Tournament::playAll(Tournament::playersCell(player, difficulty, kBouts, 1, bot), options,
                                             Tournament::availableCores())) {
        cell.wins += r.player1Won;
        cell.undecided += !r.ended;
        cell.putBacks += r.putBacks;
    }
    std::filesystem::remove_all(options.dataDir);
    return cell;
}

}  // namespace

TEST(FightGoals, NoFixedTimingBeatsTheHarderComputers) {
    for (ScriptedKind kind : kScriptedKinds)
        for (const auto& [difficulty, atMost] : {std::pair{"champion", kBouts * 15 / 100}, std::pair{"tough", kBouts / 2}}) {
            const CellResult c = playCell(kind, difficulty);
            EXPECT_LE(c.wins, atMost) << scriptedName(kind) << " v " << difficulty;
            EXPECT_EQ(c.undecided, 0) << scriptedName(kind) << " v " << difficulty;  // the clock ends them
            EXPECT_EQ(c.putBacks, 0) << scriptedName(kind) << " v " << difficulty;
        }
}

TEST(FightGoals, TheSkilledBotWinsAsASkilledPlayerShould) {
    const CellResult champion = playCell(std::nullopt, "champion", kSkilledBot);
    EXPECT_GE(champion.wins, kBouts * 40 / 100);
    EXPECT_LE(champion.wins, kBouts * 80 / 100);
    const CellResult classic = playCell(std::nullopt, "classic", kSkilledBot);
    EXPECT_GT(classic.wins, kBouts * 90 / 100);
    EXPECT_EQ(champion.putBacks + classic.putBacks, 0);
}

TEST(FightGoals, TheHarderComputersNeverStandOffAPlayerInReach) {
    constexpr float kReach = 2.9f;   // a kick lands from here in
    constexpr float kMostSeconds = 3.0f;
    for (const char* difficulty : {"tough", "champion"})
        for (ScriptedKind kind : {ScriptedKind::Idle, ScriptedKind::Masher, ScriptedKind::HoldBlock})
            for (std::uint32_t seed = 1; seed <= 6; ++seed) {
                const auto& names = Tournament::candidates();
                ArenaBout bout(ArenaBout::Setup::of(difficulty, names[seed % 4], names[seed / 4 % 4], seed));
                const auto player = makeScriptedPlayer(kind, seed);
                ASSERT_TRUE(bout.untilTheFightBegins());
                float closedIn = -1, fought = 0, sinceStrike = 0, longest = 0;
                int strikes = 0, step = 0;
                while (!bout.over() && fought < 60) {
                    player->play(bout.input(), step++);
                    bout.frame();
                    if (bout.one().any(ActionFlag::down) || bout.two().any(ActionFlag::down)) break;
                    fought += rbtest::kFrame;
                    const PlayerScript& ai = bout.two();
                    const bool inReach = bout.director->getPlayerDistance() < kReach;
                    if (inReach && closedIn < 0) closedIn = fought;
                    const int now = ai.fists + ai.kicks + ai.spells;
                    sinceStrike = now != strikes || !inReach ? 0 : sinceStrike + rbtest::kFrame;
                    strikes = now;
                    longest = std::max(longest, sinceStrike);
                }
                const std::string what = std::string(scriptedName(kind)) + " v " + difficulty + " seed " + std::to_string(seed);
                EXPECT_GE(closedIn, 0.0f) << what;
                EXPECT_LE(closedIn, kMostSeconds) << what;  // it comes to the player
                EXPECT_LE(longest, kMostSeconds) << what;
            }
}
