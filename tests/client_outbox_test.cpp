// The outbox of reports that must arrive, against a server inside the test and on a clock the
// test moves by hand: what each answer means, the waits between attempts, one kept report on its
// way at a time, and the reports kept on disk across a restart.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

#include <nlohmann/json.hpp>

#include "ClientFixture.h"
#include "HttpTestServer.h"
#include "data/WebService.h"
#include "platform/services/ReportOutbox.h"

using rbtest::HttpTestServer;

namespace {

// The client's services, an outbox on the test's clock and an empty scene whose frames drive them.
struct OutboxEngine : rbtest::ClientEngine {
    // The base is built first, so the engine exists when the outbox is added. The outbox reads the
    // time through a captured this, so an OutboxEngine must stay where it was built and not be
    // copied or moved.
    OutboxEngine(const std::filesystem::path& dir, const std::string& server) : ClientEngine(dir, server) {
        outbox = &engine.addSystem(std::make_unique<rb::ReportOutbox>(dir / "outbox.json", [this] { return clock; }));
        rbtest::loadScene(engine, "clientOutbox", [](rb::Scene&) {});
    }
    // Frames until nothing is on its way (the outbox has taken every answer that came).
    bool settle() {
        // After the clock is moved, nothing is in flight until a frame lets the outbox start what
        // is due. Without this frame the wait below could end before the request had left.
        engine.frame(rbtest::kFrame);
        return runUntil([&] { return http->inFlight() == 0; });
    }
    // Only the tests move it, so real time passing never makes a retry due.
    double clock = 1000;  // seconds
    // The engine owns the outbox; this pointer is valid as long as the engine is.
    rb::ReportOutbox* outbox = nullptr;
};

// The folder is named after the running test. A restart test calls this once and hands the same
// path to both engines.
std::filesystem::path freshDir() {
    return rbtest::freshDataDir(std::string("outbox_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

// A missing or broken file makes the parser throw, which fails the test.
nlohmann::json keptOnDisk(const std::filesystem::path& dir) {
    std::ifstream in(dir / "outbox.json");
    return nlohmann::json::parse(in);
}

}  // namespace

TEST(ClientOutbox, AnAnswerEndsTheReportWhileNoAnswerKeepsItForLater) {
    struct Case {
        int status;  // 0: the connection is refused
        bool kept;
    };
    // Success and refusal both end a report: 200, 204, 400 and 404. It is kept when a later
    // attempt may do better: 408, 429, the 5xx answers and a refused connection.
    for (const Case c : {Case{200, false}, Case{204, false}, Case{400, false}, Case{404, false}, Case{408, true},
                         Case{429, true}, Case{500, true}, Case{503, true}, Case{0, true}}) {
        SCOPED_TRACE(c.status);
        HttpTestServer server;
        // The body has two lines, and the log message expected below quotes only the first.
        server.setReply("report.php", {c.status, "bad key\nmore"});
        const std::string base =
            c.status ? server.base() : "http://127.0.0.1:" + std::to_string(HttpTestServer::closedPort());
        OutboxEngine e(freshDir(), base);
        e.outbox->send(base + "/x/report.php?n=1");
        ASSERT_TRUE(e.settle());
        EXPECT_EQ(e.outbox->waiting(), c.kept ? 1u : 0u);
        EXPECT_EQ(keptOnDisk(e.engine.dataDir())["reports"].size(), c.kept ? 1u : 0u);
        // Long after, only a kept report has gone again.
        e.clock += rb::ReportOutbox::kLongestWaitSeconds;
        // No wait is longer than the time just added, so a kept report must be due: two requests
        // in all if it was kept, one if its first answer ended it.
        ASSERT_TRUE(e.settle());
        if (c.status) {
            EXPECT_EQ(server.targets().size(), c.kept ? 2u : 1u);
        }
        const bool refused = c.status == 400 || c.status == 404;
        // The message is compared with the flag, so it must appear for 400 and 404 and must be
        // absent for every other case.
        EXPECT_EQ(e.logged("Report refused by the web service (HTTP " + std::to_string(c.status) +
                           ": bad key), not sent again: report.php?n=1"),
                  refused);
    }
}

TEST(ClientOutbox, WaitsDoubleFromTwoSecondsToFiveMinutesShortenedByAFifthAtMost) {
    HttpTestServer server;
    server.setReply("savewin.php", {503, "busy"});
    OutboxEngine e(freshDir(), server.base());
    const std::string url = server.base() + "/webapps/games/rallybrawl/savewin.php?statename=OHIO&reportid=0a1b";
    e.outbox->send(url);
    ASSERT_TRUE(e.settle());
    // The first attempt was made above, so these ten waits lead to attempts 2 to 11. After 256 the
    // doubled wait would be 512, and the cap holds it at 300.
    for (const double wait : {2, 4, 8, 16, 32, 64, 128, 256, 300, 300}) {
        SCOPED_TRACE(wait);
        const std::size_t sent = server.targets().size();
        // Chance may only shorten a wait. With a share of a fifth, a wait of 8 ends between 6.4
        // and 8 seconds: at 6.39 nothing may have been sent, and the step below goes to 8.01, when
        // it must have been.
        e.clock += wait * (1 - rb::ReportOutbox::kJitterShare) - 0.01;
        rbtest::runFrames(e.engine, 3);
        EXPECT_EQ(server.targets().size(), sent) << "sent again too soon";
        e.clock += wait * rb::ReportOutbox::kJitterShare + 0.02;
        ASSERT_TRUE(e.runUntil([&] { return server.targets().size() == sent + 1; }));
        // The answer has to be taken before the clock moves again, as the next wait begins with
        // it.
        ASSERT_TRUE(e.settle());
    }
    // Only the start is compared, because the wait printed after it varies by chance.
    EXPECT_TRUE(e.loggedStart("Report not delivered (attempt 11: HTTP 503: busy), next try in "));
    server.setReply("savewin.php", {200, "OK"});
    e.clock += rb::ReportOutbox::kLongestWaitSeconds;
    ASSERT_TRUE(e.runUntil([&] { return e.outbox->waiting() == 0; }));
    EXPECT_TRUE(e.logged("Kept report delivered (attempt 12): savewin.php?statename=OHIO&reportid=0a1b"));
    // Every attempt asks for the same URL with the same reportid, which is what lets the service
    // recognise a repeat.
    for (const std::string& target : server.targets()) EXPECT_EQ(server.base() + target, url);
    EXPECT_EQ(e.outbox->nextWaitSeconds(), rb::ReportOutbox::kFirstWaitSeconds) << "an answer starts the waits afresh";
}

TEST(ClientOutbox, OneKeptReportGoesAtATimeAndAnAnswerSendsTheNextAtOnce) {
    HttpTestServer server;
    server.setReply("r.php", {503, ""});
    const auto dir = freshDir();
    nlohmann::json reports = nlohmann::json::array();
    for (const char* n : {"1", "2", "3"}) reports.push_back({{"url", server.base() + "/r.php?n=" + n}, {"attempts", 1}});
    // The file is written as an earlier run would have left it, and closed at the end of this
    // statement, before the outbox is built.
    std::ofstream(dir / "outbox.json") << nlohmann::json{{"reports", reports}}.dump();
    OutboxEngine e(dir, server.base());
    EXPECT_TRUE(e.logged("3 reports kept from an earlier run"));
    EXPECT_EQ(e.outbox->waiting(), 3u);
    // The oldest report goes at once after a start, although it already has an attempt behind it.
    // Its 503 holds back the other two as well.
    ASSERT_TRUE(e.settle());
    e.clock += rb::ReportOutbox::kFirstWaitSeconds;
    ASSERT_TRUE(e.settle());
    EXPECT_EQ(server.targets(), (std::vector<std::string>{"/r.php?n=1", "/r.php?n=1"})) << "the oldest is tried alone";
    server.setReply("r.php", {200, "OK"});
    // A second failure in a row doubles the wait, so twice the first wait is enough to make the
    // report due.
    e.clock += 2 * rb::ReportOutbox::kFirstWaitSeconds;
    ASSERT_TRUE(e.runUntil([&] {
        // This runs at each check of the condition, so two reports on their way together would be
        // noticed during the run and not only at its end.
        EXPECT_LE(e.http->inFlight(), 1u);
        return e.outbox->waiting() == 0;
    }));
    // The third request for n=1 succeeds, and 2 and 3 follow without the clock moving again.
    EXPECT_EQ(server.targets(), (std::vector<std::string>{"/r.php?n=1", "/r.php?n=1", "/r.php?n=1", "/r.php?n=2", "/r.php?n=3"}));
    EXPECT_TRUE(keptOnDisk(dir)["reports"].empty());
}

TEST(ClientOutbox, AReportIsOnDiskBeforeItLeavesAndGoesAgainAtTheNextStart) {
    HttpTestServer server;
    server.setReply("savewin.php", {503, ""});
    const auto dir = freshDir();
    const std::string url = server.base() + "/webapps/games/rallybrawl/savewin.php?statename=OHIO";
    {
        OutboxEngine e(dir, server.base());
        e.outbox->send(url);
        // No frame has run yet, so send() itself must have written the file. A game that closes
        // right after it still keeps the report.
        EXPECT_EQ(keptOnDisk(dir)["reports"][0]["url"], url);
        ASSERT_TRUE(e.settle());
    }
    const nlohmann::json kept = keptOnDisk(dir)["reports"];
    ASSERT_EQ(kept.size(), 1u);
    // The count on disk follows the failed attempt, so the next run goes on from it.
    EXPECT_EQ(kept[0]["attempts"], 1);
    EXPECT_TRUE(std::regex_match(kept[0]["kept"].get<std::string>(), std::regex("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ")));
    server.setReply("savewin.php", {200, "OK"});
    OutboxEngine next(dir, server.base());
    EXPECT_TRUE(next.logged("1 report kept from an earlier run"));
    ASSERT_TRUE(next.runUntil([&] { return next.outbox->waiting() == 0; }));  // at once: the clock stands still
    EXPECT_EQ(server.targets().size(), 2u);
    EXPECT_TRUE(keptOnDisk(dir)["reports"].empty());
}

// A POST (a bout's replay) is kept with its body, every byte of it, and sent again with it until
// the service has it; its maker hears the final answer within the run, nobody after a restart.
TEST(ClientOutbox, APostKeepsItsBodyAndIsSentAgainWithItUntilTheServiceHasIt) {
    HttpTestServer server;
    server.setReply("replays", {503, "busy"});
    const auto dir = freshDir();
    const std::string url = server.base() + "/webapps/games/rallybrawl/replays";
    // The length is given because the text holds a zero byte, where a plain C string would end
    // after four characters.
    const std::string body("RBRP\0\x01\xff\x80 a bout\n", 16);
    std::vector<std::pair<long, std::string>> answers;
    {
        OutboxEngine e(dir, server.base());
        // The callback writes into answers, which is declared outside this block and so outlives
        // the engine.
        e.outbox->send({url, true, body, "application/octet-stream",
                        [&answers](const rb::HttpRequest& a) { answers.emplace_back(a.status(), a.body()); }});
        ASSERT_TRUE(e.settle());
        EXPECT_TRUE(answers.empty()) << "a 503 is no answer to keep";
        const nlohmann::json kept = keptOnDisk(dir)["reports"];
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0]["type"], "application/octet-stream");
        // The body is kept as Base64, because a JSON string must be valid UTF-8 and these raw
        // bytes are not.
        EXPECT_EQ(kept[0]["body"], "UkJSUAAB/4AgYSBib3V0Cg==");
        server.setReply("replays", {201, R"({"id":"x"})", "application/json"});
        e.clock += rb::ReportOutbox::kFirstWaitSeconds;
        ASSERT_TRUE(e.runUntil([&] { return e.outbox->waiting() == 0; }));
        // The callback ran once, with the final answer; the 503 before it was not passed on.
        EXPECT_EQ(answers, (std::vector<std::pair<long, std::string>>{{201, R"({"id":"x"})"}}));
    }
    // Kept over a restart: sent with its body again, and its answer told to nobody.
    server.setReply("replays", {503, "busy"});
    {
        OutboxEngine e(dir, server.base());
        e.outbox->send({url, true, body, "application/octet-stream",
                        [&answers](const rb::HttpRequest& a) { answers.emplace_back(a.status(), a.body()); }});
        ASSERT_TRUE(e.settle());
    }
    server.setReply("replays", {201, "{}"});
    OutboxEngine next(dir, server.base());
    ASSERT_TRUE(next.runUntil([&] { return next.outbox->waiting() == 0; }));
    // The count is still the one from the first run. A callback lives in memory and can't be
    // written to the file, so the restarted outbox has nobody to tell.
    EXPECT_EQ(answers.size(), 1u);
    const std::vector<std::string> bodies = server.bodies();
    // Four requests: 503 and 201 in the first run, 503 in the second and 201 after the restart.
    ASSERT_EQ(bodies.size(), 4u);
    for (const std::string& b : bodies) EXPECT_EQ(b, body);
    for (const std::string& head : server.heads()) {
        EXPECT_EQ(head.rfind("POST /webapps/games/rallybrawl/replays HTTP/1.1\r\n", 0), 0u) << head;
        // The last request gets its content type from the file, so the type must survive the
        // restart along with the body.
        EXPECT_NE(head.find("\r\nContent-Type: application/octet-stream\r\n"), std::string::npos) << head;
    }
}

TEST(ClientOutbox, AFileItCannotReadIsKeptAsideAndNewReportsAreKeptAgain) {
    const auto dir = freshDir();
    // This is valid JSON, but its report has no url, so there is nothing to send.
    std::ofstream(dir / "outbox.json") << R"({"reports": [{"attempts": 2}]})";
    const std::string port = std::to_string(HttpTestServer::closedPort());
    OutboxEngine e(dir, "http://127.0.0.1:" + port);
    EXPECT_EQ(e.outbox->waiting(), 0u);
    EXPECT_TRUE(std::filesystem::exists(dir / "outbox.json.bad"));
    e.outbox->send("http://127.0.0.1:" + port + "/r.php");
    // With the unreadable file moved to another name, the new report gets a file of its own and
    // the old content isn't overwritten.
    EXPECT_EQ(keptOnDisk(dir)["reports"].size(), 1u);
}

TEST(ClientOutbox, ReportIdsAre128RandomBitsInHexadecimal) {
    std::set<std::string> ids;
    for (int i = 0; i < 100; ++i) {
        const std::string id = rbdata::newReportId();
        // Each hexadecimal digit holds 4 bits, so 32 of them make 128.
        EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{32}"))) << id;
        ids.insert(id);
    }
    // Among 100 ids of 128 random bits a repeat is practically impossible, so a duplicate means
    // that the source isn't random enough.
    EXPECT_EQ(ids.size(), 100u);
}
