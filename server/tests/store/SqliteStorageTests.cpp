// The embedded store on disk: checkpoints move the wins into the database file and keep the
// write-ahead log bounded under load.
#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

#include "data/StateNames.h"
#include "support/ServerFixture.h"

namespace rbtest {
namespace {

const std::string kBase = "/webapps/games/rallybrawl/";

std::string winFrom(const std::string& player) {
    return kBase + "savewin.php?statename=OHIO&party=democratic&fighttime=40&playerid=DEVICEID:" + player;
}

// Counts the wins in a copy of the database file alone, as a power loss would leave it if the
// log had never been synced.
std::int64_t winsInDatabaseFileAlone(const std::filesystem::path& dataDir, const std::filesystem::path& scratch) {
    std::filesystem::create_directories(scratch);
    const auto copy = scratch / "alone.sqlite3";
    std::filesystem::copy_file(dataDir / "rallybrawl.sqlite3", copy, std::filesystem::copy_options::overwrite_existing);
    sqlite3* db = nullptr;
    sqlite3_open(copy.c_str(), &db);
    sqlite3_stmt* s = nullptr;
    std::int64_t n = -1;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM wins", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        n = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return n;
}

class SqliteStorage : public ServerTest {};

TEST_P(SqliteStorage, CheckpointsCopyAcknowledgedWinsIntoTheDatabaseFile) {
    auto server = startServer({"--rate-limit", "off"});
    ASSERT_TRUE(server->started()) << server->log();
    HttpTestClient client(server->port());
    for (int i = 0; i < 500; ++i) ASSERT_EQ(client.get(winFrom("p" + std::to_string(i)))->status, 200);
    // A checkpoint runs every 50 ms; it may take longer on a busy disk.
    std::int64_t inFile = 0;
    waitFor([&] { return (inFile = winsInDatabaseFileAlone(dir_ / "data", dir_ / "scratch")) == 500; });
    EXPECT_EQ(inFile, 500);
}

TEST_P(SqliteStorage, TheWriteAheadLogStaysBoundedUnderASteadyLoad) {
    constexpr int kClients = 8;
    constexpr std::int64_t kWins = 150'000;
    constexpr std::uintmax_t kMaxLogBytes = 40u << 20;
    auto server = startServer({"--rate-limit", "off", "--access-log", "off"});
    ASSERT_TRUE(server->started()) << server->log();
    std::atomic<std::int64_t> acknowledged{0};
    std::atomic<bool> failed{false};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&, c] {
            HttpTestClient client(server->port());
            // Pipelined in groups of 32, as a busy proxy would send them.
            std::string group;
            for (int i = 0; i < 32; ++i)
                group += "GET " + winFrom("c" + std::to_string(c)) + " HTTP/1.1\r\nHost: t\r\n\r\n";
            while (acknowledged.load() < kWins && !failed.load()) {
                client.sendRaw(group);
                for (int i = 0; i < 32; ++i) {
                    const auto r = client.read();
                    if (!r || r->status != 200) return failed.store(true);
                    ++acknowledged;
                }
            }
        });
    const auto wal = dir_ / "data" / "rallybrawl.sqlite3-wal";
    std::uintmax_t largest = 0;
    while (acknowledged.load() < kWins && !failed.load()) {
        std::error_code ec;
        largest = std::max(largest, std::filesystem::file_size(wal, ec) * !ec);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (auto& t : clients) t.join();
    ASSERT_FALSE(failed.load());
    EXPECT_LT(largest, kMaxLogBytes) << "the log grew to " << largest << " bytes for " << acknowledged.load() << " wins";
    std::int64_t inFile = 0;
    waitFor([&] { return (inFile = winsInDatabaseFileAlone(dir_ / "data", dir_ / "scratch")) >= kWins; });
    EXPECT_GE(inFile, kWins);
}

// A full disk: the file-size limit fails every write past 1 MiB, as ENOSPC would.
TEST_P(SqliteStorage, HealthzReports503WhenTheStoreCannotWrite) {
    auto server = startServer({"--rate-limit", "off", "--access-log", "off"}, {.fileSizeLimit = 1u << 20});
    ASSERT_TRUE(server->started()) << server->log();
    HttpTestClient client(server->port());
    EXPECT_EQ(client.get("/healthz")->status, 200);
    int status = 200;
    for (int i = 0; i < 100'000 && status == 200; ++i) {
        const auto r = client.get(winFrom("p" + std::to_string(i)));
        ASSERT_TRUE(r) << "the server died: " << server->log();
        status = r->status;
    }
    EXPECT_EQ(status, 503) << "the disk never filled";
    const auto health = client.get("/healthz");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 503) << health->body;
    // Further wins keep failing (now and then one fits into log space the checkpoints freed); the
    // log says so about once a second, with a count.
    int failed = 0;
    for (int i = 0; i < 200; ++i) failed += client.get(winFrom("more" + std::to_string(i)))->status == 503;
    EXPECT_GT(failed, 0);
    server.reset();
    const std::string log = [&] {
        std::ifstream in(dir_ / "server1.log");
        return std::string{std::istreambuf_iterator<char>(in), {}};
    }();
    std::size_t lines = 0;
    for (auto at = log.find("database write failed"); at != std::string::npos; at = log.find("database write failed", at + 1))
        ++lines;
    EXPECT_GE(lines, 1u);
    EXPECT_LE(lines, 3u) << log;
}

// Wins that queued while the database was held go in as one batch of many rows over many
// states: each keeps its own values, and each state's counters add up to its wins.
TEST_P(SqliteStorage, ABigBatchStoresEachWinWithItsOwnValues) {
    constexpr int kClients = 70;
    auto server = startServer({"--rate-limit", "off", "--access-log", "off"});
    ASSERT_TRUE(server->started()) << server->log();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir_ / "data" / "rallybrawl.sqlite3").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::string expectedRows;  // (player, state, party, time), ...
    std::vector<std::string> expectedStandings(rbdata::kStateCount);
    std::vector<std::thread> clients;
    std::atomic<int> stored{0};
    for (int c = 0; c < kClients; ++c) {
        const std::string state{rbdata::kStateNames[static_cast<std::size_t>(c % rbdata::kStateCount)]};
        const std::string party = c < rbdata::kStateCount ? "democratic" : "republican";
        const std::string player = "p" + std::to_string(c);
        expectedRows += (c == 0 ? "('" : ",('") + player + "','" + state + "','" + party + "'," + std::to_string(c) + ")";
        expectedStandings[static_cast<std::size_t>(c % rbdata::kStateCount)] =
            state + (c < rbdata::kStateCount ? ",1,0" : ",1,1");
        clients.emplace_back([&, state, party, player, c] {
            const auto r = httpGet(server->port(), kBase + "savewin.php?statename=" + state + "&party=" + party +
                                                       "&fighttime=" + std::to_string(c) + "&playerid=DEVICEID:" + player);
            stored += r.status == 200;
        });
    }
    HttpTestClient metrics(server->port());
    EXPECT_TRUE(waitFor([&] {  // every win waits behind the lock
        return metricValue(metrics.get("/metrics")->body, "rallybrawl_writes_waiting") == kClients;
    }));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    for (auto& t : clients) t.join();
    EXPECT_EQ(stored.load(), kClients);
    EXPECT_EQ(count("SELECT COUNT(*) FROM wins"), kClients);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT player_id) FROM wins WHERE (player_id, state_name, party, fight_time_s) IN (VALUES " +
                    expectedRows + ")"),
              kClients);
    const auto standings = httpGet(server->port(), kBase + "getstatestandings.php").body;
    std::string expected;
    for (int i = 0; i < rbdata::kStateCount; ++i)
        expected += (expectedStandings[static_cast<std::size_t>(i)].empty()
                         ? std::string{rbdata::kStateNames[static_cast<std::size_t>(i)]} + ",0,0"
                         : expectedStandings[static_cast<std::size_t>(i)]) + "\n";
    EXPECT_EQ(standings, expected);
}

TEST_P(SqliteStorage, ASecondServerOnTheSameDataFolderIsRefused) {
    auto first = startServer();
    ASSERT_TRUE(first->started()) << first->log();
    auto second = startServer();
    EXPECT_FALSE(second->started());
    EXPECT_EQ(second->waitForExit(), 1);
    EXPECT_NE(second->log().find("another rallybrawl-server is using the data folder"), std::string::npos) << second->log();
    EXPECT_EQ(httpGet(first->port(), "/healthz").status, 200);
    first.reset();
    auto third = startServer();
    EXPECT_TRUE(third->started()) << "the folder is free again once the first has stopped: " << third->log();
}

// The lock is on the database itself: a lock file removed by hand (a clean-up script, a restore)
// must not let a second server write the same database.
TEST_P(SqliteStorage, ASecondServerIsRefusedEvenWhenTheLockFileWasRemoved) {
    auto first = startServer();
    ASSERT_TRUE(first->started()) << first->log();
    std::filesystem::remove(dir_ / "data" / "rallybrawl.lock");
    auto second = startServer();
    ASSERT_FALSE(second->started()) << "two servers on one database";
    EXPECT_EQ(second->waitForExit(), 1);
    EXPECT_NE(second->log().find("another rallybrawl-server is using the data folder"), std::string::npos) << second->log();
    HttpTestClient client(first->port());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(client.get(winFrom("w" + std::to_string(i)))->status, 200);
    EXPECT_NE(client.get(kBase + "getstatestandings.php")->body.find("\nOHIO,3,0\n"), std::string::npos);
    EXPECT_EQ(count("SELECT COUNT(*) FROM wins"), 3);
}

// A data folder removed, moved away or with its database replaced under a running server: the
// wins it would store there are lost at the next start, so it says so at once, in its health
// and in every write (503), and a second server cannot start on a folder made anew at the same
// place while the first still runs.
TEST_P(SqliteStorage, ADataFolderGoneOrReplacedMakesTheServerRefuseWrites) {
    namespace fs = std::filesystem;
    const fs::path data = dir_ / "data";
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"folder removed", [&] { fs::remove_all(data); }},
        {"folder moved away", [&] { fs::rename(data, dir_ / "data.moved"); }},
        {"database replaced", [&] {
             fs::remove(data / "rallybrawl.sqlite3");
             std::ofstream(data / "rallybrawl.sqlite3").flush();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(data);
        fs::remove_all(dir_ / "data.moved");
        auto server = startServer();
        ASSERT_TRUE(server->started()) << server->log();
        HttpTestClient client(server->port());
        ASSERT_EQ(client.get(winFrom("before"))->status, 200);
        c.change();
        EXPECT_TRUE(waitFor([&] { return client.get("/healthz")->status == 503; }, std::chrono::seconds(5)));
        const auto health = client.get("/healthz");
        EXPECT_NE(health->body.find("data folder"), std::string::npos) << health->body;
        const auto win = client.get(winFrom("after"));
        EXPECT_EQ(win->status, 503) << win->body;
        EXPECT_EQ(client.get(kBase + "getstatestandings.php")->status, 200) << "what is known is still shown";
        fs::create_directories(data);
        auto second = startServer();
        if (second->started()) {
            ADD_FAILURE() << "a second server on the folder made anew";
        } else {
            EXPECT_EQ(second->waitForExit(), 1);
            EXPECT_NE(second->log().find("another rallybrawl-server is using the data folder"), std::string::npos)
                << second->log();
        }
        server.reset();
        const std::string log = [&] {
            std::ifstream in(dir_ / ("server" + std::to_string(logCounter_ - 1) + ".log"));
            return std::string{std::istreambuf_iterator<char>(in), {}};
        }();
        EXPECT_NE(log.find("DATA FOLDER"), std::string::npos) << log;
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, SqliteStorage, testing::Values(Backend::sqlite), backendName);

}  // namespace
}  // namespace rbtest
