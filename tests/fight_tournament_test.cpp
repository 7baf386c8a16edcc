// The balance report's bouts: each plays to a knock-out in a fresh engine with a session of its
// own and stays quiet (no win report, no point for a party).
// Bouts played on worker threads come back as one thread plays them in order.
#include <gtest/gtest.h>

#include <filesystem>

#include "TestEngine.h"
#include "fight/Tournament.h"
#include "fight/TournamentWorkers.h"
#include "platform/app/Options.h"
#include "scenes/GameScenes.h"

TEST(FightTournament, BoutPlaysToAKnockOutWithoutReporting) {
    registerGameScenes();
    rb::Options options;
    options.headless = true;
    options.dataDir = std::filesystem::temp_directory_path() / "rb_fight_tournament_test";
    rbtest::LogCapture log;
    const Tournament::BoutResult first = Tournament::playBout("Marisol", "Emmerich", 3, options);
    const Tournament::BoutResult again = Tournament::playBout("Marisol", "Emmerich", 3, options);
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
    const std::vector<Tournament::Bout> bouts = {
        {"Marisol", "Emmerich", 1}, {"Osgood", "Dunmere", 2}, {"Dunmere", "Marisol", 3}, {"Emmerich", "Osgood", 4},
        {"Marisol", "Marisol", 5}};
    const auto alone = Tournament::playAll(bouts, options, 1);
    const auto shared = Tournament::playAll(bouts, options, 3);
    ASSERT_EQ(alone.size(), bouts.size());
    EXPECT_EQ(shared, alone);
    for (const auto& r : alone) EXPECT_TRUE(r.ended);
    EXPECT_GE(Tournament::availableCores(), 1);
    std::filesystem::remove_all(options.dataDir);
}
