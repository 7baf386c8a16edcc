// The balance report's bouts: each plays to a knock-out in a fresh engine and stays quiet (no
// win report, no point for a party), and leaves the fight services as it found them.
#include <gtest/gtest.h>

#include <filesystem>

#include "TestEngine.h"
#include "fight/FightServices.h"
#include "fight/PlayerScript.h"
#include "fight/Tournament.h"
#include "platform/app/Options.h"
#include "scenes/GameScenes.h"

TEST(FightTournament, BoutPlaysToAKnockOutWithoutReportingAndRestoresTheServices) {
    registerGameScenes();
    rb::Options options;
    options.headless = true;
    options.dataDir = std::filesystem::temp_directory_path() / "rb_fight_tournament_test";
    FightServices* before = &FightServices::current();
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
    EXPECT_EQ(&FightServices::current(), before);
    EXPECT_FALSE(PlayerScript::autoplay);
    std::filesystem::remove_all(options.dataDir);
}
