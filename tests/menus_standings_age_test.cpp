// The map tells how old its standings are while the web service cannot be reached ("Standings
// from 12:04; the campaign service can't be reached"), asks again with growing waits, and once the
// service answers refreshes the states whose counters changed, keeps the time and hides the line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <ctime>
#include <filesystem>

#include "GameEngine.h"
#include "HttpTestServer.h"
#include "TestEngine.h"
#include "data/GameSession.h"
#include "data/StandingsAge.h"
#include "platform/app/Runner.h"
#include "platform/core/GameObject.h"
#include "platform/render/Mesh.h"
#include "platform/services/PrefStore.h"
#include "platform/ui/Widgets.h"
#include "screens/GameScenes.h"
#include "screens/map/StandingsAgeScript.h"

namespace {

TEST(StandingsAgeLine, SaysSinceWhenWithTheDayWhenItIsNotToday) {
    std::tm noon{};
    noon.tm_year = 2026 - 1900;
    noon.tm_mon = 2;
    noon.tm_mday = 14;
    noon.tm_hour = 12;
    noon.tm_min = 4;
    noon.tm_isdst = -1;
    const std::time_t at = std::mktime(&noon);
    EXPECT_EQ(rbdata::staleStandingsLine(at, at + 3600), "Standings from 12:04; the campaign service can't be reached");
    EXPECT_EQ(rbdata::staleStandingsLine(at, at + 2 * 86400),
              "Standings from Mar 14, 12:04; the campaign service can't be reached");
    EXPECT_EQ(rbdata::staleStandingsLine(std::nullopt, at),
              "Standings kept on this device; the campaign service can't be reached");
}

// The real map against a service of the test's own, down at first.
class StandingsAge : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir = std::filesystem::temp_directory_path() / ("rb-standings-age-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir);
        server.setReply("getstatestandings.php", {503, "down for the night"});
        rb::Options options;
        options.headless = true;
        options.dataDir = dataDir;
        options.server = server.base();
        registerGameScenes();
        rb::installSystems(engine, options);
    }
    void TearDown() override { std::filesystem::remove_all(dataDir); }

    // Runs frames until `done` holds, at most `seconds` of game time; the test server answers on
    // its own thread.
    template <class Done>
    bool runUntil(Done done, float seconds) {
        for (int f = 0; f < static_cast<int>(seconds * 60) && !done(); ++f) {
            engine.frame(rbtest::kFrame);
            ::usleep(200);
        }
        return done();
    }
    int standingsRequests() const {
        int n = 0;
        for (const std::string& t : server.targets()) n += t.find("getstatestandings.php") != std::string::npos;
        return n;
    }

    rbtest::HttpTestServer server;
    std::filesystem::path dataDir;
    rbtest::GameEngine engine;
    GameSession& session = GameSession::of(engine);
};

}  // namespace

TEST_F(StandingsAge, TheMapSaysSinceWhenWhileTheServiceIsDownAndRefreshesWhenItIsBack) {
    const std::time_t lastSeen = std::time(nullptr) - 600;
    rbdata::noteStandingsReceived(engine.dataDir(), lastSeen);
    ASSERT_TRUE(engine.loadSceneNow("map"));
    auto* age = engine.scene()->find("StandingsAgeCheck")->getComponent<StandingsAgeScript>();
    ASSERT_TRUE(runUntil([&] { return age->showing(); }, 5));
    EXPECT_EQ(engine.scene()->find("StandingsAgeText")->getComponent<rb::Text>()->text,
              rbdata::staleStandingsLine(lastSeen, std::time(nullptr)));
    // It asks again, waiting longer each time: 2 s, then 4 s.
    ASSERT_TRUE(runUntil([&] { return standingsRequests() >= 3; }, 8));
    EXPECT_TRUE(age->showing());
    // The service is back with a win for Ohio: the next answer refreshes the map and the line goes.
    server.setReply("getstatestandings.php", {200, "OHIO,0,3\n"});
    ASSERT_TRUE(runUntil([&] { return !age->showing(); }, 10));
    EXPECT_EQ(session.campaign().stateNamed("OHIO")->republicanCount, 3);
    const rb::GameObject* ohio = nullptr;
    for (const rb::GameObject* child : engine.scene()->find("USMap")->children())
        if (child->name().rfind("OHIO", 0) == 0) ohio = child;
    ASSERT_NE(ohio, nullptr);
    const rb::Color painted = ohio->getComponent<rb::MeshRenderer>()->color;
    EXPECT_GT(painted.r, painted.b) << "Ohio painted in the Republicans' red";
    EXPECT_GE(*rbdata::standingsReceivedAt(engine.dataDir()), lastSeen + 600);
    const int asked = standingsRequests();
    runUntil([] { return false; }, 5);
    EXPECT_EQ(standingsRequests(), asked) << "no more asking once it answered";
}
