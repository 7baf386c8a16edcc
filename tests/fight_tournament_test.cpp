// The balance report's bouts: each plays to a knock-out in a fresh engine with a session of its
// own and stays quiet (no win report, no point for a party).
// Bouts played on worker threads come back as one thread plays them in order, each with its own
// scripted player and the computer's difficulty.
#include <gtest/gtest.h>

#include <filesystem>

#include "TestEngine.h"
#include "fight/TournamentWorkers.h"
#include "platform/app/Options.h"
#include "screens/GameScenes.h"

TEST(FightTournament, BoutPlaysToAKnockOutWithoutReporting) {
    registerGameScenes();
    rb::Options options;
    options.headless = true;
    options.dataDir = std::filesystem::temp_directory_path() / "rb_fight_tournament_test";
    rbtest::LogCapture log;
    const Tournament::BoutResult first = Tournament::play({"Marisol", "Emmerich", 3}, options);
    const Tournament::BoutResult again = Tournament::play({"Marisol", "Emmerich", 3}, options);
    EXPECT_TRUE(first.ended);
    EXPECT_GT(first.seconds, 0.0f);
    EXPECT_GT(first.player1Score + first.player2Score, 0);
    EXPECT_EQ(log.count("GAMEOVER CALLED**********"), 2);
    for (const auto& line : log.lines) EXPECT_NE(line.rfind("** Calling ", 0), 0u) << line;
    // The same seed plays the same bout.
    EXPECT_EQ(again.seconds, first.seconds);
    EXPECT_EQ(again.player1Won, first.player1Won);
    EXPECT_EQ(again.player1Score, first.player1Score);
    std::filesystem::remove_all(options.dataDir);
}

TEST(FightTournament, BoutsOnSeveralWorkersGiveWhatOneProcessGivesInOrder) {
    registerGameScenes();
    rb::Options options;
    options.headless = true;
    options.dataDir = std::filesystem::temp_directory_path() / "rb_fight_tournament_workers_test";
    // Attract-mode bouts between scripted ones, and the same scripted bout against two difficulties:
    // nothing one bout sets (attract mode, the player, the difficulty) reaches another.
    const std::vector<Tournament::Bout> bouts = {{"Marisol", "Emmerich", 1},
                                                 {"Osgood", "Emmerich", 6, ScriptedKind::Masher, "classic"},
                                                 {"Osgood", "Dunmere", 2},
                                                 {"Osgood", "Emmerich", 6, ScriptedKind::Masher, "champion"},
                                                 {"Dunmere", "Marisol", 3},
                                                 {"Emmerich", "Osgood", 4},
                                                 {"Marisol", "Dunmere", 7, ScriptedKind::BlockRhythm, "tough"},
                                                 {"Marisol", "Marisol", 5}};
    const auto alone = Tournament::playAll(bouts, options, 1);
    const auto shared = Tournament::playAll(bouts, options, 3);
    ASSERT_EQ(alone.size(), bouts.size());
    EXPECT_EQ(shared, alone);
    for (std::size_t i = 0; i < bouts.size(); ++i)
        if (!bouts[i].player) {
            EXPECT_TRUE(alone[i].ended) << i;
        }
    EXPECT_TRUE(alone[1].player1Won);   // the masher beats the classic computer
    EXPECT_FALSE(alone[3].player1Won);  // and not the champion
    EXPECT_GE(Tournament::availableCores(), 1);
    std::filesystem::remove_all(options.dataDir);
}
