// Start-up of the data holder and the main screen against a server inside the test: which
// requests leave when (relative to the save that writes "PlayedLastTime"), what their replies
// do, and the push token's road.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ClientFixture.h"
#include "HttpTestServer.h"
#include "screens/main/MainScreenController.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Widgets.h"
#include "screens/GameScenes.h"

using rbtest::ClientEngine;
using rbtest::fileOf;
using rbtest::HttpTestServer;

namespace {

// The space and the "&" have to be escaped in a query; the expected URLs below spell this id
// dev+1%262.
constexpr const char* kDeviceId = "dev 1&2";
// Places in the campaign's state table. The same number is part of the stored keys, so Ohio's
// Democratic count is under state33hscore.
constexpr std::size_t kOhio = 33;
constexpr std::size_t kTexas = 41;

// Holds the test server and a data directory named after the running test, so no test here starts
// from another's saved progress. An engine made in a test body is destroyed before the server it
// talks to.
struct StartupTest : ::testing::Test {
    void SetUp() override {
        ::setenv("RALLYBRAWL_DEVICE_ID", kDeviceId, 1);
        ::setenv("RALLYBRAWL_DEVICE_MODEL", "Test Model", 1);
        ::setenv("RALLYBRAWL_DEVICE_NAME", "Tom & Ann", 1);
        registerGameScenes();
        dataDir = rbtest::freshDataDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        server.setReply("getstatestandings.php", {200, "OHIO,12,7\r\nTEXAS,3,9\r\n"});
    }
    void TearDown() override {
        ::unsetenv("RALLYBRAWL_DEVICE_ID");
        ::unsetenv("RALLYBRAWL_DEVICE_MODEL");
        ::unsetenv("RALLYBRAWL_DEVICE_NAME");
    }

    // Starts "mainMenu" and waits for the standings to be applied and every report to finish.
    void startMainMenu(ClientEngine& c, std::size_t finishingLines) {
        c.engine.loadSceneNow("mainMenu");
        // When the wait times out, ASSERT_TRUE leaves only this helper; the calling test goes on.
        ASSERT_TRUE(c.runUntil([&] { return receivedCount(c) >= finishingLines; }));
    }
    // Counts finished replies by their log entry. An error page counts as one, a failed connection
    // does not, since that logs "Error: " instead.
    static std::size_t receivedCount(const ClientEngine& c) {
        std::size_t n = 0;
        for (const auto& l : c.log.lines) n += l.find(":\nReceived: ") != std::string::npos;
        return n;
    }
    // Shows only part of the traffic: the standings request is not logged as "** Calling ", so the
    // four requests of a first run give three lines.
    static std::vector<std::string> callingLines(const ClientEngine& c) {
        std::vector<std::string> out;
        for (const auto& l : c.log.lines)
            if (l.starts_with("** Calling ")) out.push_back(fileOf(l));
        return out;
    }

    HttpTestServer server;
    std::filesystem::path dataDir;
};

}  // namespace

TEST_F(StartupTest, FirstRunRegistersBeforeTheSaveAndFetchesStandingsAfterIt) {
    ClientEngine c(dataDir, server.base());
    startMainMenu(c, 4);
    ASSERT_EQ(c.starts.size(), 4u);
    EXPECT_EQ(fileOf(c.starts[0].url), "saveuserinfo.php");
    // markerStored tells whether "PlayedLastTime" was in the store when the request left. The two
    // registering requests go before that save, the standings after it.
    EXPECT_FALSE(c.starts[0].markerStored);
    EXPECT_EQ(fileOf(c.starts[1].url), "updatepushtoken.php");
    EXPECT_FALSE(c.starts[1].markerStored);
    EXPECT_EQ(fileOf(c.starts[2].url), "getstatestandings.php");
    EXPECT_TRUE(c.starts[2].markerStored);
    EXPECT_EQ(fileOf(c.starts[3].url), "reportappstarted.php");

    EXPECT_TRUE(c.logged("New player"));
    EXPECT_EQ(callingLines(c), (std::vector<std::string>{"saveuserinfo.php", "updatepushtoken.php", "reportappstarted.php"}));
    EXPECT_TRUE(c.logged("** Calling " + server.base() +
                         "/webapps/games/rallybrawl/saveuserinfo.php?pushtoken=&uniqueplayerid=dev+1%262"
                         "&devicemodel=Test+Model&devicename=Tom+%26+Ann"));
    EXPECT_TRUE(c.logged("getstatestandings.php:\nReceived: OHIO,12,7\r\nTEXAS,3,9\r\n"));
    EXPECT_TRUE(c.logged("<>50"));
    // The first number of a standings line is the Democratic count, the second the Republican:
    // "OHIO,12,7" gives 12 and 7.
    EXPECT_EQ(c.session.campaign().states[kOhio]->democraticCount, 12);
    EXPECT_EQ(c.session.campaign().states[kOhio]->republicanCount, 7);
    // One marker, two counters for each of 50 states and the push token: 1 + 100 + 1 = 102 keys.
    EXPECT_EQ(c.store->size(), 102u);
    EXPECT_EQ(c.store->getInt("state33hscore"), 12);
    EXPECT_EQ(server.targets().size(), 4u);
}

TEST_F(StartupTest, SecondRunSendsOnlyStandingsAndStartReport) {
    { ClientEngine first(dataDir, server.base()); startMainMenu(first, 4); }
    // The first engine is gone by now. This one opens the same directory and finds the saved
    // marker there, which leaves out both registering requests.
    ClientEngine c(dataDir, server.base());
    startMainMenu(c, 2);
    EXPECT_TRUE(c.logged("Not a new player"));
    EXPECT_FALSE(c.logged("New player"));
    ASSERT_EQ(c.starts.size(), 2u);
    EXPECT_EQ(fileOf(c.starts[0].url), "getstatestandings.php");
    EXPECT_EQ(fileOf(c.starts[1].url), "reportappstarted.php");
}

TEST_F(StartupTest, MalformedStandingsStopWithoutSaving) {
    // "OHIO,5" lacks its second count. Texas stands before it and is already applied when the bad
    // line stops the reading.
    server.setReply("getstatestandings.php", {200, "TEXAS,3,4\nOHIO,5\n"});
    ClientEngine c(dataDir, server.base());
    startMainMenu(c, 4);
    EXPECT_EQ(c.session.campaign().states[kTexas]->democraticCount, 3);  // earlier line kept in the table
    EXPECT_EQ(c.store->getInt("state41hscore"), 0);                  // ... but not saved
    EXPECT_FALSE(c.logged("<>50"));
    EXPECT_TRUE(c.loggedStart("Standings line with a bad Republican count: OHIO,5"));
}

// Status 500 is not treated as a failed request: the body goes through the same parsing and saving
// as a real table.
TEST_F(StartupTest, ErrorPageIsReceivedParsedAndSaved) {
    server.setReply("getstatestandings.php", {500, "Internal error, sorry"});
    ClientEngine c(dataDir, server.base());
    startMainMenu(c, 4);
    EXPECT_TRUE(c.logged("getstatestandings.php:\nReceived: Internal error, sorry"));
    EXPECT_TRUE(c.logged("<>50"));
}

TEST_F(StartupTest, UnreachableServiceLogsErrorsAndChangesNothing) {
    const std::string base = "http://127.0.0.1:" + std::to_string(HttpTestServer::closedPort());
    ClientEngine c(dataDir, base);
    c.engine.loadSceneNow("mainMenu");
    // No reply will be logged as received here, so the wait is for the error line and not for
    // startMainMenu's count.
    ASSERT_TRUE(c.runUntil([&] { return c.loggedStart("getstatestandings.php: Error: "); }));
    EXPECT_TRUE(c.logged("getstatestandings.php: Error: Couldn't connect to server"));
    EXPECT_FALSE(c.logged("<>50"));
    // The fallback of -1 would give away a missing key, so the 0 was really stored, by the
    // first-run save that needs no reply.
    EXPECT_EQ(c.store->getInt("state33hscore", -1), 0);
}

TEST_F(StartupTest, LeavingTheSceneEndsPendingRequestsQuietly) {
    int port = 0;
    // This socket listens but answers nothing, so the requests stay open until the client ends
    // them.
    const int silent = HttpTestServer::listenOnLoopback(port);
    ClientEngine c(dataDir, "http://127.0.0.1:" + std::to_string(port));
    c.engine.loadSceneNow("mainMenu");
    rbtest::runFrames(c.engine, 3);
    EXPECT_EQ(c.http->inFlight(), 4u);
    c.engine.loadSceneNow("privacyScene");
    // The requests end during the load itself; the frames after it would bring out a late reply.
    EXPECT_EQ(c.http->inFlight(), 0u);
    rbtest::runFrames(c.engine, 3);
    for (const auto& l : c.log.lines) EXPECT_EQ(l.find("Received"), std::string::npos) << l;
    ::close(silent);
}

TEST_F(StartupTest, TokenIsSavedAtOnceAndSentOnlyAtTheNextPlay) {
    ClientEngine c(dataDir, server.base());
    startMainMenu(c, 4);
    const std::string token = c.push->token();
    ASSERT_TRUE(c.runUntil([&] { return c.logged("****Received Registration Token: " + token); }));
    EXPECT_EQ(c.store->getString("pushtoken"), token);
    const std::size_t startsBefore = c.starts.size();
    rbtest::runFrames(c.engine, 10);
    EXPECT_EQ(c.starts.size(), startsBefore);  // receiving it sends nothing

    c.engine.scene()->find("PlayButton")->getComponent<rb::Button>()->click();
    // The request starts inside click, before another frame runs, and already carries the token
    // stored above.
    ASSERT_EQ(c.starts.size(), startsBefore + 1);
    EXPECT_EQ(c.starts.back().url, server.base() + "/webapps/games/rallybrawl/updatepushtoken.php?pushtoken=" + token +
                                       "&uniqueplayerid=dev+1%262");
    ASSERT_TRUE(c.runUntil([&] { return c.engine.scene()->name() == "map"; }));
}

TEST_F(StartupTest, PushMessageIsLogged) {
    ClientEngine c(dataDir, server.base());
    c.engine.loadSceneNow("mainMenu");
    // One frame is enough for a raised message to reach the log.
    c.push->raiseMessage({"campaign-hq", {}});
    rbtest::runFrames(c.engine, 1);
    EXPECT_TRUE(c.logged("****Received a new message from: campaign-hq"));
}
