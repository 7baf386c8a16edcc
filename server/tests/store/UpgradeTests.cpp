// A rolling upgrade: three servers of the release before on one PostgreSQL database, one of them
// replaced by this release while the other two serve, and one of the old ones restarted on the
// upgraded schema. A balancer takes each server out of service before it stops. No request may be
// answered with an error, every acknowledged win is stored once, and all servers agree.
#include <signal.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "store/SchemaSteps.h"
#include "support/ServerFixture.h"

namespace rbtest {
namespace {

const std::string kBase = "/webapps/games/rallybrawl/";

// One server behind the test's balancer.
struct Slot {
    std::unique_ptr<ServerProcess> process;
    std::atomic<unsigned short> port{0};
    std::atomic<bool> inService{false};
    std::atomic<int> inFlight{0};
};

class RollingUpgrade : public ServerTest {
protected:
    std::unique_ptr<ServerProcess> start(const std::string& binary) {
        return startServer({"--rate-limit", "off", "--access-log", "off"}, {.binary = binary});
    }
    // Drains the slot (no new requests, the ones in flight finished), stops its server cleanly and
    // puts `binary` in its place.
    void replace(Slot& slot, const std::string& binary) {
        slot.inService = false;
        ASSERT_TRUE(waitFor([&] { return slot.inFlight.load() == 0; })) << "the requests in flight finish";
        slot.process->signal(SIGTERM);
        EXPECT_EQ(slot.process->waitForExit(), 0);
        slot.process = start(binary);
        ASSERT_TRUE(slot.process->started()) << slot.process->log();
        slot.port = slot.process->port();
        slot.inService = true;
    }
};

TEST_P(RollingUpgrade, OneServerIsUpgradedWhileTheOtherTwoServe) {
    const std::string oldBinary = RB_OLD_SERVER_BINARY;  // built by server/tests/old_server.sh
    if (!std::filesystem::exists(oldBinary)) GTEST_SKIP() << "no server of the release before was built";
    constexpr int kClients = 6;
    std::array<Slot, 3> slots;
    for (Slot& s : slots) {
        s.process = start(oldBinary);
        ASSERT_TRUE(s.process->started()) << s.process->log();
        s.port = s.process->port();
        s.inService = true;
    }
    std::atomic<bool> stop{false};
    std::atomic<int> acknowledged{0};
    std::mutex mutex;
    std::map<std::string, int> failures;  // what went wrong: reply or lost connection
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&, c] {
            std::array<std::pair<unsigned short, std::unique_ptr<HttpTestClient>>, 3> to;
            for (int n = 0; !stop.load(); ++n) {
                Slot& slot = slots[static_cast<std::size_t>(n + c) % slots.size()];
                ++slot.inFlight;  // before the check, so that a drain waits for this request
                if (!slot.inService.load()) {
                    --slot.inFlight;
                    continue;
                }
                auto& [port, client] = to[static_cast<std::size_t>(&slot - slots.data())];
                try {
                    if (!client || port != slot.port.load()) {
                        port = slot.port.load();
                        client = std::make_unique<HttpTestClient>(port);
                    }
                } catch (const std::exception&) {
                    --slot.inFlight;
                    std::lock_guard lock(mutex);
                    ++failures["cannot connect"];
                    continue;
                }
                const bool standings = n % 5 == 4;
                const auto r = client->get(standings ? kBase + "getstatestandings.php"
                                                     : kBase + "savewin.php?statename=OHIO&party=democratic&fighttime=30"
                                                               "&playerid=DEVICEID:c" + std::to_string(c) + "-" + std::to_string(n));
                --slot.inFlight;
                if (r && r->status == 200) {
                    if (!standings) ++acknowledged;
                    continue;
                }
                std::lock_guard lock(mutex);
                ++failures[r ? "status " + std::to_string(r->status) + ": " + r->body : "no reply"];
                client.reset();
            }
        });
    const auto serveAWhile = [&] {
        const int before = acknowledged.load();
        EXPECT_TRUE(waitFor([&] { return acknowledged.load() >= before + 2000; }, std::chrono::seconds(60)));
    };
    serveAWhile();
    replace(slots[0], RB_SERVER_BINARY);  // the upgrade: it migrates while the old two serve
    serveAWhile();
    replace(slots[1], oldBinary);  // an old server still starts on the upgraded schema
    serveAWhile();
    stop = true;
    for (auto& t : clients) t.join();

    EXPECT_TRUE(failures.empty()) << failures.size() << " kinds of failure, e.g. " << failures.begin()->first
                                  << " (" << failures.begin()->second << " times)";
    EXPECT_EQ(query("SELECT MAX(step) FROM schema_steps"), std::to_string(rbserver::kSchemaVersion));
    EXPECT_EQ(count("SELECT COUNT(*) FROM wins"), acknowledged.load());
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT player_id FROM wins GROUP BY player_id HAVING COUNT(*) > 1) AS d"), 0);
    const std::string expected = "\nOHIO," + std::to_string(acknowledged.load()) + ",0\n";
    for (const Slot& s : slots) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        std::string shown;
        while ((shown = httpGet(s.port, kBase + "getstatestandings.php").body).find(expected) == std::string::npos &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_NE(shown.find(expected), std::string::npos) << "server on " << s.port << " shows "
                                                           << shown.substr(shown.find("OHIO"), 20);
    }
}

// The name keeps it out of the other PostgreSQL runs: it needs the earlier release built first.
INSTANTIATE_TEST_SUITE_P(Upgrade, RollingUpgrade, testing::Values(Backend::postgres),
                         [](const testing::TestParamInfo<Backend>&) { return std::string{"PostgreSQLWithOldServers"}; });

}  // namespace
}  // namespace rbtest
