// An acknowledged win survives a crash of the server: clients send wins, the server is killed
// with SIGKILL mid-way and restarted, and every win answered 200 is there exactly once.
#include <signal.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "support/ServerFixture.h"

namespace rbtest {
namespace {

const std::string kBase = "/webapps/games/rallybrawl/";
constexpr int kClients = 8;

class Durability : public ServerTest {};

TEST_P(Durability, EveryAcknowledgedWinSurvivesKillMinusNineExactlyOnce) {
    auto server = startServer({"--rate-limit", "off"});
    ASSERT_TRUE(server->started()) << server->log();
    const unsigned short port = server->port();
    std::mutex mutex;
    std::vector<std::string> acknowledged;
    std::atomic<int> sent{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&, c] {
            HttpTestClient client(port);
            for (int n = 0;; ++n) {
                const std::string id = "c" + std::to_string(c) + "-" + std::to_string(n);
                ++sent;
                const auto r = client.get(kBase + "savewin.php?statename=OHIO&party=" +
                                          (n % 2 ? "democratic" : "republican") + "&fighttime=40&playerid=DEVICEID:" + id);
                if (!r) return;  // the server died under us: this one is unknown, not acknowledged
                if (r->status != 200) return;
                std::lock_guard lock(mutex);
                acknowledged.push_back(id);
            }
        });
    while (sent.load() < 2000) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    server->signal(SIGKILL);
    EXPECT_EQ(server->waitForExit(), 128 + SIGKILL);
    for (auto& t : clients) t.join();
    ASSERT_GT(acknowledged.size(), 1000u);

    auto restarted = startServer();
    ASSERT_TRUE(restarted->started()) << restarted->log();
    const std::int64_t stored = count("SELECT COUNT(*) FROM wins");
    EXPECT_GE(stored, static_cast<std::int64_t>(acknowledged.size()));
    EXPECT_LE(stored, static_cast<std::int64_t>(acknowledged.size()) + kClients);  // at most one unanswered each
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT player_id FROM wins GROUP BY player_id HAVING COUNT(*) > 1) AS d"), 0);
    // Every acknowledged id, checked in one query per client against its highest acknowledged number.
    for (int c = 0; c < kClients; ++c) {
        int highest = -1;
        for (const auto& id : acknowledged)
            if (id.starts_with("c" + std::to_string(c) + "-")) highest = std::max(highest, std::stoi(id.substr(id.find('-') + 1)));
        const std::int64_t present = count("SELECT COUNT(*) FROM wins WHERE player_id LIKE 'c" + std::to_string(c) +
                                           "-%' AND CAST(SUBSTR(player_id, " + std::to_string(std::to_string(c).size() + 3) +
                                           ") AS INTEGER) <= " + std::to_string(highest));
        EXPECT_EQ(present, highest + 1) << "client " << c;
    }
    // The counters agree with the log rows.
    const std::string standings = httpGet(restarted->port(), kBase + "getstatestandings.php").body;
    const std::size_t at = standings.find("\nOHIO,");
    ASSERT_NE(at, std::string::npos);
    const std::string line = standings.substr(at + 6, standings.find('\n', at + 1) - at - 6);
    const std::int64_t dem = std::stoll(line.substr(0, line.find(',')));
    const std::int64_t rep = std::stoll(line.substr(line.find(',') + 1));
    EXPECT_EQ(dem + rep, stored);
}

INSTANTIATE_TEST_SUITE_P(Backends, Durability, testing::Values(Backend::sqlite, Backend::postgres), backendName);

}  // namespace
}  // namespace rbtest
