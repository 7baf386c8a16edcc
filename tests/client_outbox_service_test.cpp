// A bout's win report against the real web service, with a proxy in between that the test cuts:
// the service cut during a bout and restored, the first answer lost after the service stored the
// report, and a report kept when the game closed, sent at its next start. Each time the point
// reaches the standings exactly once.
#include <gtest/gtest.h>

#ifdef RB_SERVER_BINARY

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <algorithm>
#include <regex>

#include <nlohmann/json.hpp>

#include "GameEngine.h"
#include "CutProxy.h"
#include "RealService.h"
#include "TestEngine.h"
#include "data/GameSession.h"
#include "fight/ControllerScript.h"
#include "fight/DirectStart.h"
#include "platform/app/Runner.h"
#include "platform/core/GameObject.h"
#include "platform/services/ReportOutbox.h"
#include "platform/ui/Widgets.h"
#include "screens/GameScenes.h"
#include "screens/map/LiveStandingsScript.h"

using rbtest::CutProxy;

namespace {

namespace fs = std::filesystem;
constexpr auto kDeadline = std::chrono::seconds(60);  // wall time for what a quiet machine does in seconds
constexpr int kBoutUnderWayFrames = 120;

// One run of the game in this process, headless, its web service at `server`.
struct GameRun {
    GameRun(const fs::path& dataDir, const std::string& server) {
        rb::Options options;
        options.headless = true;
        options.dataDir = dataDir;
        options.server = server;
        registerGameScenes();
        rb::installSystems(engine, options);
    }
    // A bout for OHIO that the computer plays on both sides; the player's Marisol is a Democrat.
    void fightForOhio() {
        session.run().autoplay = true;
        DirectStart::request(session, "Marisol", "Emmerich", "OHIO");
        ASSERT_TRUE(engine.loadSceneNow("fightScene"));
    }
    bool runUntil(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + kDeadline;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            engine.frame(rbtest::kFrame);
        }
        return true;
    }
    bool boutEnded() const {
        return engine.scene()->find("GameController")->getComponent<ControllerScript>()->gameOverCanvas->enabled();
    }
    // The first attempt wrote its line, that of a report that got no answer.
    bool firstAttemptFailed() const {
        for (const std::string& l : log.lines)
            if (l.rfind("savewin.php?statename=OHIO&party=democratic&", 0) == 0 && l.find(": Error: ") != std::string::npos)
                return true;
        return false;
    }
    std::size_t waiting() const { return engine.system<rb::ReportOutbox>()->waiting(); }

    // Plays until the result with the service cut from the middle of the bout; the report waits.
    void boutWhileCut(CutProxy& proxy) {
        fightForOhio();
        rbtest::runFrames(engine, kBoutUnderWayFrames);
        ASSERT_FALSE(boutEnded());
        proxy.setMode(CutProxy::Mode::Cut);
        ASSERT_TRUE(runUntil([&] { return boutEnded(); }));
        ASSERT_TRUE(runUntil([&] { return firstAttemptFailed(); }));
        EXPECT_EQ(waiting(), 1u);
    }

    rbtest::LogCapture log;
    rbtest::GameEngine engine;
    GameSession& session = GameSession::of(engine);
};

class OutboxService : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("rb_outbox_service_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        service = std::make_unique<rbtest::RealService>(dir / "service");
        ASSERT_NE(service->port(), 0) << service->log();
        proxy = std::make_unique<CutProxy>(service->port());
    }
    void TearDown() override {
        proxy.reset();
        service.reset();
        fs::remove_all(dir);
    }

    // The bout's point is in the standings, stored once.
    void expectOnePointForOhio() const {
        EXPECT_EQ(service->standing("OHIO"), "OHIO,1,0");
        EXPECT_EQ(service->metric("rallybrawl_wins_stored_total"), 1);
    }

    fs::path dir;
    std::unique_ptr<rbtest::RealService> service;
    std::unique_ptr<CutProxy> proxy;
};

}  // namespace

TEST_F(OutboxService, TheServiceCutDuringABoutGetsThePointOnceItIsBack) {
    GameRun game(dir / "game", proxy->base());
    game.boutWhileCut(*proxy);
    EXPECT_EQ(proxy->winsForwarded(), 0);
    proxy->setMode(CutProxy::Mode::Open);
    ASSERT_TRUE(game.runUntil([&] { return game.waiting() == 0; }));
    EXPECT_EQ(proxy->winsForwarded(), 1);
    expectOnePointForOhio();
}

TEST_F(OutboxService, AnAnswerLostAfterTheServiceStoredTheReportCountsOnce) {
    proxy->setMode(CutProxy::Mode::LoseFirstWinAnswer);
    GameRun game(dir / "game", proxy->base());
    game.fightForOhio();
    ASSERT_TRUE(game.runUntil([&] { return game.boutEnded() && game.firstAttemptFailed(); }));
    ASSERT_TRUE(game.runUntil([&] { return game.waiting() == 0; }));
    EXPECT_EQ(proxy->winsForwarded(), 2);
    EXPECT_EQ(service->metric("rallybrawl_repeated_reports_total"), 1);
    expectOnePointForOhio();
}

TEST_F(OutboxService, AReportKeptWhenTheGameClosedGoesAtTheNextStart) {
    {
        GameRun game(dir / "game", proxy->base());
        game.boutWhileCut(*proxy);
    }
    std::ifstream file(dir / "game" / "outbox.json");
    const nlohmann::json kept = nlohmann::json::parse(file)["reports"];
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(std::regex_match(kept[0]["url"].get<std::string>(),
                                 std::regex(proxy->base() + "/webapps/games/rallybrawl/savewin\\.php\\?statename=OHIO"
                                            "&party=democratic&fighttime=[0-9.]+&playerid=DEVICEID:[0-9a-f]+"
                                            "&reportid=[0-9a-f]{32}")))
        << kept.dump();
    proxy->setMode(CutProxy::Mode::Open);
    GameRun next(dir / "game", proxy->base());
    ASSERT_TRUE(next.engine.loadSceneNow("mainMenu"));
    ASSERT_TRUE(next.runUntil([&] { return next.waiting() == 0; }));
    expectOnePointForOhio();
}

TEST_F(OutboxService, YourWinStaysOnTheMapUntilTheServiceHasItAndGoesAsSoonAsTheStreamIsBack) {
    GameRun game(dir / "game", proxy->base());
    game.boutWhileCut(*proxy);
    // A second failure, so that the next retry is seconds away.
    ASSERT_TRUE(game.runUntil([&] {
        return std::count_if(game.log.lines.begin(), game.log.lines.end(),
                             [](const std::string& l) { return l.rfind("Report not delivered (attempt 2", 0) == 0; }) > 0;
    }));
    const auto ohio = game.session.campaign().stateNamed("OHIO");
    ASSERT_EQ(ohio->democraticCount, 1) << "the bout's point, kept on this machine";
    proxy->setMode(CutProxy::Mode::Open);
    ASSERT_TRUE(game.engine.loadSceneNow("map"));
    const auto* live = game.engine.scene()->find("LiveStandings")->getComponent<LiveStandingsScript>();
    const auto attemptStarted = [&] {
        return std::any_of(game.log.lines.begin(), game.log.lines.end(),
                           [](const std::string& l) { return l.rfind("Sending a kept report again (attempt 3)", 0) == 0; });
    };
    int fewest = ohio->democraticCount;
    const auto frame = [&] {
        game.engine.frame(rbtest::kFrame);
        fewest = std::min(fewest, ohio->democraticCount);
    };
    // The stream opens with every state's line, Ohio's at 0: the waiting win is added to it.
    const auto until = std::chrono::steady_clock::now() + kDeadline;
    while (!live->stream()->isOpen() && std::chrono::steady_clock::now() < until) frame();
    ASSERT_TRUE(live->stream()->isOpen());
    for (int f = 0; f < 3 && !attemptStarted(); ++f) frame();
    EXPECT_TRUE(attemptStarted()) << "sent as the stream connected, not at its next retry";
    while (live->stream()->lastEventId().empty() && std::chrono::steady_clock::now() < until) frame();
    const std::string opening = live->stream()->lastEventId();
    // Delivered, and the service's change event for Ohio in (it may come just before the answer).
    while ((game.waiting() > 0 || live->stream()->lastEventId() == opening) && std::chrono::steady_clock::now() < until)
        frame();
    ASSERT_EQ(game.waiting(), 0u);
    ASSERT_NE(live->stream()->lastEventId(), opening);
    EXPECT_EQ(fewest, 1) << "Ohio never went grey";
    for (int f = 0; f < 2; ++f) frame();
    EXPECT_EQ(ohio->democraticCount, 1) << "counted once: the service's line holds the point now";
    expectOnePointForOhio();
}

#endif  // RB_SERVER_BINARY
