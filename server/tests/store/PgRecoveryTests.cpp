// PostgreSQL going away under the server: each test runs its own cluster, so it can restart it.
#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <regex>
#include <sstream>
#include <set>
#include <thread>

#include "support/ServerFixture.h"

namespace rbtest {
namespace {

// Checks what a server does when PostgreSQL drops its connections, by a cluster restart in one
// test and by terminated backends in the other. In the first, client threads sort each player id
// by its reply status, and the two lists are then compared with the rows read straight from the
// database. The private cluster must exist before the server that uses it and outlive that server.
// The second test stays on the fixture's own database and reads the server's log.
const std::string kBase = "/webapps/games/rallybrawl/";

std::string winFrom(const std::string& player) {
    return kBase + "savewin.php?statename=KANSAS&party=republican&fighttime=40&playerid=DEVICEID:" + player;
}

// A cluster of this test alone, started and removed with pg_cluster.sh.
class PrivateCluster {
public:
    // The process id in the folder name keeps concurrent runs apart. A constructor cannot use
    // ASSERT, so the outcome is kept in started_ for the test to check.
    explicit PrivateCluster(const std::string& name)
        : dir_("/tmp/rb-pg-" + name + "-" + std::to_string(getpid())) {
        started_ = run("start");
    }
    ~PrivateCluster() { run("stop"); }
    bool started() const { return started_; }
    bool restart() const { return run("restart"); }
    // A host that begins with a slash is a socket folder to libpq, so clusters can share port 5432
    // without colliding.
    std::string url() const { return "postgresql://rallybrawl@/postgres?host=" + dir_ + "/sock&port=5432"; }

private:
    bool run(const std::string& action) const {
        const std::string command = std::string{RB_PG_CLUSTER_SCRIPT} + " " + action + " " + dir_ + " >/dev/null";
        return std::system(command.c_str()) == 0;
    }
    std::string dir_;
    bool started_ = false;
};

// Reads over a connection of its own, not through the server. A failed query has no tuples and
// gives an empty set, which makes every acknowledged win count as lost.
std::set<std::string> storedPlayers(const std::string& url) {
    std::set<std::string> ids;
    PGconn* c = PQconnectdb(url.c_str());
    PGresult* r = PQexec(c, "SELECT player_id FROM wins");
    for (int i = 0; i < PQntuples(r); ++i) ids.insert(PQgetvalue(r, i, 0));
    PQclear(r);
    PQfinish(c);
    return ids;
}

class PgRecovery : public ServerTest {};

TEST_P(PgRecovery, EveryWinIsAnsweredByWhatItsCommitDidAcrossADatabaseRestart) {
    // Declared before the server, so it is destroyed after it: the database outlasts the server on
    // every way out of the test.
    PrivateCluster cluster("restart");
    ASSERT_TRUE(cluster.started());
    pgUrl_ = cluster.url();
    auto server = startServer({"--rate-limit", "off", "--access-log", "off"});
    ASSERT_TRUE(server->started()) << server->log();
    constexpr int kClients = 8;
    std::mutex mutex;
    std::vector<std::string> acknowledged, refused;
    std::atomic<int> sent{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&, c] {
            HttpTestClient client(server->port());
            for (int n = 0; !stop.load(); ++n) {
                // Client and counter make each id unique, such as c3-17, so one stored row can be
                // matched to one reply.
                const std::string id = "c" + std::to_string(c) + "-" + std::to_string(n);
                ++sent;
                const auto r = client.get(winFrom(id));
                // Even during the restart a request must get some reply; a refusal is fine, a
                // dropped connection is not. ASSERT returns from this lambda only, so the other
                // clients go on.
                ASSERT_TRUE(r) << "no answer for " << id;
                std::lock_guard lock(mutex);
                (r->status == 200 ? acknowledged : refused).push_back(id);
            }
        });
    while (sent.load() < 2000) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(cluster.restart());
    // Counting from here keeps the load running after the database is back: with 2600 sent by now,
    // the clients go on until 4600.
    const int afterRestart = sent.load();
    while (sent.load() < afterRestart + 2000) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    stop = true;
    // After the joins no thread touches the two lists, so they are read below without the mutex.
    for (auto& t : clients) t.join();

    const auto stored = storedPlayers(cluster.url());
    int lost = 0, refusedButStored = 0;
    // Adds 1 for an id that was answered 200 but has no row.
    for (const auto& id : acknowledged) lost += !stored.count(id);
    for (const auto& id : refused) refusedButStored += static_cast<int>(stored.count(id));
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(refusedButStored, 0) << "of " << refused.size() << " refused";

    // A restart while the server is idle: no pooled connection spends a batch on finding out.
    ASSERT_TRUE(cluster.restart());
    HttpTestClient client(server->port());
    for (int i = 0; i < 10; ++i) {
        const auto r = client.get(winFrom("after-" + std::to_string(i)));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200) << "win " << i << " after the restart: " << r->body;
    }
}

// What PostgreSQL tells a connection outside of a query (a backend terminated, a warning before a
// restart) goes through the server's log like every other message: time-stamped, one line each.
TEST_P(PgRecovery, TheDatabasesNoticesReachTheLogAsTimeStampedLines) {
    auto server = startServer();
    ASSERT_TRUE(server->started()) << server->log();
    HttpTestClient client(server->port());
    ASSERT_EQ(client.get(winFrom("before"))->status, 200);
    // COUNT forces the call for each matching row and returns how many there were. Leaving out
    // pg_backend_pid() keeps the query from ending its own connection.
    EXPECT_GE(count("SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity "
                    "WHERE datname = current_database() AND pid <> pg_backend_pid()"), 2);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string log;
    // The notice may reach the log late, so wins are sent until it shows or ten seconds pass. Each
    // must still get 200 although the connections were cut.
    for (int i = 0; std::chrono::steady_clock::now() < deadline; ++i) {
        ASSERT_EQ(client.get(winFrom("after" + std::to_string(i)))->status, 200);
        if ((log = server->log()).find("terminating connection") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Anchored at the line start, so a notice written without the time stamp in front does not
    // match.
    const std::regex stamped(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{6}Z .*terminating connection)");
    std::size_t notices = 0;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("terminating connection") == std::string::npos) continue;
        ++notices;
        EXPECT_TRUE(std::regex_search(line, stamped)) << line;
    }
    // Without this the loop above would pass on a log that holds no notice.
    EXPECT_GE(notices, 1u) << log;
}

INSTANTIATE_TEST_SUITE_P(Backends, PgRecovery, testing::Values(Backend::postgres), backendName);

}  // namespace
}  // namespace rbtest
