// What operators rely on: health, metrics, the request log, a clean stop, schema versions.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>

#include "store/SchemaSteps.h"
#include "support/ServerFixture.h"

namespace rbtest {
namespace {

const std::string kBase = "/webapps/games/rallybrawl/";

class Operations : public ServerTest {};

TEST_P(Operations, HealthAndMetricsReportRequestsAndStoredWins) {
    auto server = startServer();
    ASSERT_TRUE(server->started()) << server->log();
    const auto health = httpGet(server->port(), "/healthz");
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(httpGet(server->port(), kBase + "savewin.php?statename=UTAH&party=republican&fighttime=30&playerid=DEVICEID:x").status, 200);
    EXPECT_EQ(httpGet(server->port(), kBase + "savewin.php?statename=UTAH&party=tory&fighttime=30&playerid=DEVICEID:x").status, 400);
    EXPECT_EQ(httpGet(server->port(), "/nothing").status, 404);
    const auto metrics = httpGet(server->port(), "/metrics");
    EXPECT_EQ(metrics.status, 200);
    const std::string& m = metrics.body;
    EXPECT_NE(m.find("rallybrawl_http_requests_total{endpoint=\"savewin\",status=\"200\"} 1\n"), std::string::npos) << m;
    EXPECT_NE(m.find("rallybrawl_http_requests_total{endpoint=\"savewin\",status=\"400\"} 1\n"), std::string::npos);
    EXPECT_NE(m.find("rallybrawl_http_requests_total{endpoint=\"other\",status=\"404\"} 1\n"), std::string::npos);
    EXPECT_NE(m.find("rallybrawl_http_requests_total{endpoint=\"healthz\",status=\"200\"} 1\n"), std::string::npos);
    EXPECT_NE(m.find("rallybrawl_wins_stored_total 1\n"), std::string::npos);
    // The win and the health probe each went in a transaction of their own.
    const std::string transactions = "\nrallybrawl_write_transactions_total ";
    const auto at = m.find(transactions);
    ASSERT_NE(at, std::string::npos) << m;
    EXPECT_GE(std::stoul(m.substr(at + transactions.size())), 2u) << m;
    EXPECT_NE(m.find("\nrallybrawl_write_transaction_seconds_total 0."), std::string::npos) << m;
    EXPECT_NE(m.find("# TYPE rallybrawl_http_request_duration_seconds histogram"), std::string::npos);
    EXPECT_NE(m.find("rallybrawl_http_request_duration_seconds_bucket{le=\"+Inf\"} 4\n"), std::string::npos) << m;
}

TEST_P(Operations, OneLogLinePerRequestWithoutIdentifiersOrControlCharacters) {
    auto server = startServer();
    ASSERT_TRUE(server->started()) << server->log();
    const auto port = server->port();
    httpGet(port, kBase + "savewin.php?statename=OHIO&party=democratic&fighttime=37.5&playerid=DEVICEID:secret-id-1");
    httpGet(port, kBase + "saveuserinfo.php?pushtoken=&uniqueplayerid=secret-id-2&devicemodel=secret-model&devicename=secret%0aname");
    httpGet(port, kBase + "getstatestandings.php");
    {
        HttpTestClient raw(port);
        raw.sendRaw("GET /x\x01y HTTP/1.1\r\nHost: x\r\n\r\n");
        raw.read();
    }
    server.reset();  // a clean stop writes out the buffered lines
    const std::string log = [&] {
        std::ifstream in(dir_ / "server1.log");
        return std::string{std::istreambuf_iterator<char>(in), {}};
    }();
    EXPECT_EQ(log.find("secret"), std::string::npos) << log;
    for (const char c : log) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << "byte " << int(c);
    const std::regex line(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{6}Z 127\.0\.0\.1 GET (\S+) (\d{3}) \d+us)");
    std::vector<std::string> requests;
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it)
        requests.push_back((*it)[1].str() + " " + (*it)[2].str());
    std::sort(requests.begin(), requests.end());  // threads write their lines in chunks
    const std::vector<std::string> expected = {
        kBase + "getstatestandings.php 200",
        kBase + "saveuserinfo.php?pushtoken=-&uniqueplayerid=-&devicemodel=-&devicename=- 200",
        kBase + "savewin.php?statename=OHIO&party=democratic&fighttime=37.5&playerid=- 200"};
    EXPECT_EQ(requests, expected) << log;
    EXPECT_NE(log.find(" - - 400 "), std::string::npos) << "the malformed request is logged too: " << log;
}

// A balancer's health check must have its answer within a second, every time, also while the
// database is stalled (here: another session holds its lock) and the probe cannot finish.
TEST_P(Operations, HealthzAnswersWithinASecondEveryTimeWhileTheDatabaseStalls) {
    auto server = startServer();
    ASSERT_TRUE(server->started()) << server->log();
    ASSERT_EQ(httpGet(server->port(), "/healthz").status, 200);
    {
        const auto lock = lockDatabase();
        // The answer comes from the latest probe: a probe that has been running for a second
        // counts as a failure.
        EXPECT_TRUE(waitFor([&] { return httpGet(server->port(), "/healthz").status == 503; }, std::chrono::seconds(5)));
        for (int i = 0; i < 5; ++i) {
            HttpTestClient client(server->port());
            client.sendRaw("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
            const auto r = client.read(std::chrono::seconds(3));
            ASSERT_TRUE(r) << "check " << i << " has no answer while the database is stalled";
            EXPECT_EQ(r->status, 503) << r->body;
            EXPECT_EQ(r->body, "database not answering\n");
        }
    }
    EXPECT_TRUE(waitFor([&] { return httpGet(server->port(), "/healthz").status == 200; })) << "healthy once it answers";
}

TEST_P(Operations, SigtermFinishesTheRequestInFlightThenExitsCleanly) {
    auto server = startServer();
    ASSERT_TRUE(server->started()) << server->log();
    HttpTestClient idle(server->port());
    ASSERT_TRUE(idle.get(kBase + "getstatestandings.php"));
    HttpTestClient busy(server->port());
    busy.sendRaw("GET " + kBase + "savewin.php?statename=IOWA&party=democratic&fighttime=33&playerid=DEVICEID:z HTTP/1.1\r\n");
    ASSERT_TRUE(busy.peerHasRead()) << "the request has begun";
    server->signal(SIGTERM);
    EXPECT_TRUE(idle.closedByPeer(std::chrono::seconds(5)));
    busy.sendRaw("Host: x\r\n\r\n");
    const auto r = busy.read();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->headers.at("connection"), "close");
    EXPECT_EQ(server->waitForExit(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM wins WHERE state_name = 'IOWA'"), 1);
}

// A newer server's steps are recorded with the oldest server that can still run on them: one that
// only added tables lets this server run (a rolling upgrade), one that raised the bar refuses it.
TEST_P(Operations, ADatabaseFromANewerServerIsRefusedOnlyWhenItsStepsNeedANewerServer) {
    { auto first = startServer(); ASSERT_TRUE(first->started()) << first->log(); }
    struct Case {
        std::string change, undo;
        const char* refusal;  // null: the server runs
    };
    const std::string mine = std::to_string(rbserver::kSchemaVersion);
    const std::string next = std::to_string(rbserver::kSchemaVersion + 1);
    const std::string refusal = "database schema version " + next + " needs a server of schema version " + next +
                                " or newer; this server's is " + mine;
    const std::vector<Case> cases = {
        {"INSERT INTO schema_steps VALUES (" + next + ", " + next + ")", "DELETE FROM schema_steps WHERE step = " + next,
         refusal.c_str()},
        {"UPDATE schema_version SET version = 999", "UPDATE schema_version SET version = 2",
         "needs a server of schema version 999 or newer"},
        {"INSERT INTO schema_steps VALUES (" + next + ", 2)", "DELETE FROM schema_steps WHERE step = " + next, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        query(c.change);
        auto server = startServer();
        if (c.refusal) {
            EXPECT_FALSE(server->started());
            EXPECT_EQ(server->waitForExit(), 1);
            EXPECT_NE(server->log().find(c.refusal), std::string::npos) << server->log();
        } else {
            ASSERT_TRUE(server->started()) << server->log();
            EXPECT_EQ(httpGet(server->port(), kBase + "savewin.php?statename=UTAH&party=republican&fighttime=3&playerid=DEVICEID:n").status, 200);
            server.reset();
            EXPECT_EQ(query("SELECT MAX(step) FROM schema_steps"), next) << "a newer schema is left as it is";
        }
        query(c.undo);
    }
}

// A database of the release before schema_steps (its steps 1 and 2, schema_version 2) is brought up
// to this server's step, its steps recorded, and schema_version stays at 2, so that the servers of
// that release still start on it.
TEST_P(Operations, TheStepsOfTheReleaseBeforeAreRecordedAndItsServersStillAccepted) {
    { auto first = startServer(); ASSERT_TRUE(first->started()) << first->log(); }
    for (const char* sql : {"DROP TABLE wins_daily", "DROP TABLE report_ids", "DROP TABLE replays", "DROP TABLE schema_steps"})
        query(sql);
    auto server = startServer();
    ASSERT_TRUE(server->started()) << server->log();
    EXPECT_EQ(query("SELECT COUNT(*) FROM schema_steps"), std::to_string(rbserver::kSchemaVersion));
    EXPECT_EQ(query("SELECT MAX(oldest_server) FROM schema_steps"), "1");
    EXPECT_EQ(query("SELECT version FROM schema_version"), "2");
    EXPECT_EQ(count("SELECT COUNT(*) FROM report_ids"), 0);
}

TEST_P(Operations, RestartKeepsTheDataAndTheSchema) {
    {
        auto first = startServer();
        ASSERT_TRUE(first->started()) << first->log();
        ASSERT_EQ(httpGet(first->port(), kBase + "savewin.php?statename=MAINE&party=republican&fighttime=3&playerid=DEVICEID:r").status, 200);
    }
    auto second = startServer();
    ASSERT_TRUE(second->started()) << second->log();
    EXPECT_NE(httpGet(second->port(), kBase + "getstatestandings.php").body.find("\nMAINE,0,1\n"), std::string::npos);
    EXPECT_EQ(query("SELECT MAX(step) FROM schema_steps"), std::to_string(rbserver::kSchemaVersion));
    EXPECT_EQ(query("SELECT MAX(version) FROM schema_version"), "2") << "what the servers of the release before read";
}

// A server in a container or under taskset gets as many threads as it has CPUs to run them on.
TEST_P(Operations, TheDefaultThreadCountFollowsTheCpusTheServerMayRunOn) {
    constexpr unsigned kCpus = 3;
    if (allowedCpus() <= kCpus) GTEST_SKIP() << "needs more than " << kCpus << " CPUs to tell";
    std::vector<std::string> args{"--port", "0"};
    if (GetParam() == Backend::postgres) args.insert(args.end(), {"--db", pgUrl_});
    else args.insert(args.end(), {"--data-dir", (dir_ / "data").string()});
    ServerProcess server(args, dir_ / "server.log", {.cpus = kCpus});
    ASSERT_TRUE(server.started()) << server.log();
    EXPECT_NE(server.log().find(", 3 threads,"), std::string::npos) << server.log();
}

INSTANTIATE_TEST_SUITE_P(Backends, Operations, testing::Values(Backend::sqlite, Backend::postgres), backendName);

// A setting's value goes into its error message escaped like every log line: a value with line
// breaks (from a unit file, say, or the environment) cannot forge a line of the log.
TEST(ServerSettings, ErrorsAboutSettingsEscapeControlCharacters) {
    const auto dir = std::filesystem::temp_directory_path() / ("rb-settings-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::vector<std::vector<std::string>> cases = {
        {"--trusted-proxy", "1.2.3.4\nFORGED line"},
        {"--metrics-listen", "1.2.3.4\r\nFORGED line"},
        {"--port", "80\nFORGED line"},
        {"--threads", "2\tFORGED\nFORGED line"},
        {"--db", "mysql://\nFORGED line"},
        {"--nonsense\nFORGED line", "1"},
    };
    for (const auto& flags : cases) {
        std::vector<std::string> args = {"--port", "0", "--data-dir", (dir / "data").string()};
        args.insert(args.end(), flags.begin(), flags.end());
        ServerProcess server(args, dir / "server.log");
        EXPECT_NE(server.waitForExit(), 0) << flags[0];
        const std::string log = server.log();
        EXPECT_NE(log, "") << flags[0];
        EXPECT_EQ(log.find("\nFORGED"), std::string::npos) << log;
        for (const char c : log) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << flags[0] << ": byte " << int(c);
    }
    std::filesystem::remove_all(dir);
}

class LogSink : public ServerTest {};

// A journal that stalls or a pipe nobody reads: requests go on, lines are dropped and counted.
TEST_P(LogSink, ALogThatStopsBeingReadNeverHoldsUpARequest) {
    auto server = startServer({"--access-log-rate", "0", "--access-log-bytes-per-minute", "0"}, {.stalledLog = true});
    ASSERT_TRUE(server->started()) << server->log();
    constexpr int kRequests = 20'000;
    constexpr int kPipelined = 50;
    HttpTestClient client(server->port());
    std::string group;
    for (int i = 0; i < kPipelined; ++i)
        group += "GET " + kBase + "getstatestandings.php?n=" + std::to_string(i) + " HTTP/1.1\r\nHost: t\r\n\r\n";
    for (int sent = 0; sent < kRequests; sent += kPipelined) {
        ASSERT_TRUE(client.sendRaw(group));
        for (int i = 0; i < kPipelined; ++i) {
            const auto r = client.read(std::chrono::seconds(3));
            ASSERT_TRUE(r) << "no reply to request " << sent + i;
            ASSERT_EQ(r->status, 200);
        }
    }
    const auto metrics = client.get("/metrics");
    ASSERT_TRUE(metrics);
    const std::regex dropped(R"(\nrallybrawl_log_lines_dropped_total ([0-9]+)\n)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(metrics->body, m, dropped)) << metrics->body;
    EXPECT_GT(std::stoll(m[1]), 0);
}

// Under a flood the log writes a bounded number of lines a second of each kind (endpoint and
// status) and counts the rest, so a flood of one kind neither fills the disk nor hides the others.
TEST_P(LogSink, AFloodWritesABoundedNumberOfLinesOfEachKindAndCountsTheRest) {
    constexpr int kLinesPerSecond = 10;
    constexpr int kEach = 3000;
    auto server = startServer({"--access-log-rate", std::to_string(kLinesPerSecond)});
    ASSERT_TRUE(server->started()) << server->log();
    const auto started = std::chrono::steady_clock::now();
    HttpTestClient client(server->port());
    std::string flood;
    for (int i = 0; i < kEach; ++i)
        flood += "GET /nothing HTTP/1.1\r\nHost: t\r\n\r\nGET " + kBase + "getstatestandings.php HTTP/1.1\r\nHost: t\r\n\r\n";
    ASSERT_TRUE(client.sendRaw(flood));
    for (int i = 0; i < 2 * kEach; ++i) ASSERT_TRUE(client.read()) << i;
    const auto metrics = client.get("/metrics");
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count();
    ASSERT_TRUE(metrics);
    const std::regex leftOut(R"(\nrallybrawl_access_log_lines_left_out_total ([0-9]+)\n)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(metrics->body, m, leftOut)) << metrics->body;
    const std::int64_t counted = std::stoll(m[1]);
    // The log says how many it left out once the flood's second is over, at the next request.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (server->log().find("request lines left out since the last note") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        ASSERT_TRUE(client.get(kBase + "getstatestandings.php?again"));
    server.reset();
    const std::string log = [&] {
        std::ifstream in(dir_ / "server1.log");
        return std::string{std::istreambuf_iterator<char>(in), {}};
    }();
    const auto linesOf = [&](const std::string& text) {
        std::int64_t n = 0;
        for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    };
    const std::int64_t notFound = linesOf(" GET /nothing 404 ");
    const std::int64_t standings = linesOf(" GET " + kBase + "getstatestandings.php 200 ");
    EXPECT_GE(notFound, 1);
    EXPECT_GE(standings, 1) << "the flood of 404s does not hide the other kinds";
    // Two threads round their shares up; the seconds of the flood may straddle one more.
    EXPECT_LE(notFound, (kLinesPerSecond + 2) * (seconds + 2)) << seconds << " s";
    EXPECT_LE(standings, (kLinesPerSecond + 2) * (seconds + 2)) << seconds << " s";
    EXPECT_EQ(notFound + standings + counted, 2 * kEach) << "every request of the flood written or counted";
    EXPECT_NE(log.find("request lines left out since the last note"), std::string::npos) << log.substr(0, 2000);
}

// The whole access log keeps to one budget of bytes a minute (1 MB by default), whatever the
// endpoint, status or length of the target: a flood of many kinds of request with long targets
// grows it by no more than the budget allows, and what it leaves out is counted.
TEST_P(LogSink, TheWholeAccessLogKeepsToOneBudgetOfBytes) {
    constexpr double kBytesPerMinute = 1e6;    // the default
    constexpr double kBurstBytes = kBytesPerMinute / 12;  // five seconds' worth at once
    auto server = startServer();
    ASSERT_TRUE(server->started()) << server->log();
    const std::string pad = std::string(600, 'k') + "=v";  // keys are logged, values mostly not
    const std::vector<std::string> kinds = {
        "/nothing?" + pad,
        kBase + "getstatestandings.php?" + pad,
        kBase + "savewin.php?" + pad,
        kBase + "saveuserinfo.php?" + pad,
        kBase + "updatepushtoken.php?" + pad,
        kBase + "reportappstarted.php?" + pad,
        "/healthz?" + pad,
        "/metrics?" + pad,
        kBase + "nothing.php?" + pad,
        "/webapps/?" + pad,
        kBase + "reportappstarted.php?uniqueplayerid=a&" + pad,
        kBase + "savewin.php?statename=OHIO&" + pad,
    };
    std::string group;
    for (const auto& target : kinds) group += "GET " + target + " HTTP/1.1\r\nHost: t\r\n\r\n";
    HttpTestClient client(server->port());
    const auto started = std::chrono::steady_clock::now();
    std::int64_t sent = 0;
    while (std::chrono::steady_clock::now() - started < std::chrono::seconds(3)) {
        ASSERT_TRUE(client.sendRaw(group));
        for (std::size_t i = 0; i < kinds.size(); ++i) ASSERT_TRUE(client.read()) << i;
        sent += static_cast<std::int64_t>(kinds.size());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const auto metrics = client.get("/metrics");
    ASSERT_TRUE(metrics);
    const std::int64_t leftOut = metricValue(metrics->body, "rallybrawl_access_log_lines_left_out_total");
    server.reset();
    std::ifstream in(dir_ / "server1.log");
    std::int64_t requestBytes = 0, requestLines = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find(" GET /") != std::string::npos) {
            requestBytes += static_cast<std::int64_t>(line.size()) + 1;
            ++requestLines;
        }
    EXPECT_LE(requestBytes, kBurstBytes + kBytesPerMinute / 60 * (seconds + 1)) << requestLines << " lines in " << seconds << " s";
    EXPECT_GT(requestLines, 0);
    EXPECT_GE(requestLines + leftOut, sent) << "every request of the flood written or counted";
}

INSTANTIATE_TEST_SUITE_P(Backends, LogSink, testing::Values(Backend::sqlite), backendName);

}  // namespace
}  // namespace rbtest
