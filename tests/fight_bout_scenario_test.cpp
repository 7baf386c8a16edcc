// A whole bout, headless, in attract mode with a fixed seed: from the opening taunt to the result
// screen, with one end of fight, one win report and the point in the stored counters.
#include <gtest/gtest.h>

#include <filesystem>

#include "GameEngine.h"
#include "TestEngine.h"
#include "data/GameSession.h"
#include "fight/ControllerScript.h"
#include "fight/DirectStart.h"
#include "fight/PlayerScript.h"
#include "platform/app/Runner.h"
#include "platform/core/Random.h"
#include "platform/ui/Widgets.h"
#include "screens/GameScenes.h"

TEST(FightBoutScenario, AttractModeBoutReachesTheResultScreenOnce) {
    constexpr int kMaxFrames = 20000;
    const auto dataDir = std::filesystem::temp_directory_path() / "rb_fight_bout_scenario";
    std::filesystem::remove_all(dataDir);
    rb::Options options;
    options.headless = true;
    options.dataDir = dataDir;
    registerGameScenes();
    rbtest::GameEngine engine;
    rb::installSystems(engine, options);
    rb::Random::seed(1);
    GameSession& session = GameSession::of(engine);
    session.run().autoplay = true;
    DirectStart::request(session, "Marisol", "Emmerich", "OHIO");
    rbtest::LogCapture log;
    ASSERT_TRUE(engine.loadSceneNow("fightScene"));
    auto* director = engine.scene()->find("GameController")->getComponent<ControllerScript>();
    int frame = 0;
    while (frame < kMaxFrames && !director->gameOverCanvas->enabled()) {
        engine.frame(rbtest::kFrame);
        ++frame;
    }
    rbtest::runFrames(engine, 120);  // the result screen stays; nothing ends the fight again
    EXPECT_LT(frame, kMaxFrames);
    EXPECT_EQ(log.count("GAMEOVER CALLED**********"), 1);
    EXPECT_EQ(session.campaign().stateNamed("OHIO")->democraticCount, 1);
    int calls = 0;
    for (const auto& l : log.lines) calls += l.rfind("** Calling ", 0) == 0 && l.find("savewin.php") != std::string::npos;
    EXPECT_EQ(calls, 1);
}
