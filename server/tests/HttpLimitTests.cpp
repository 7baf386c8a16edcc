// Abuse at the HTTP level: unknown paths, other methods, oversized heads, slow clients, floods.
#include <thread>

#include "ServerFixture.h"

namespace rbtest {
namespace {

const std::string kBase = "/webapps/games/rallybrawl/";
const std::string kStandings = kBase + "getstatestandings.php";

// The player goes into the URL as given, so callers pass only characters that need no escaping.
std::string winFrom(const std::string& player) {
    return kBase + "savewin.php?statename=OHIO&party=democratic&fighttime=40&playerid=DEVICEID:" + player;
}

class HttpLimits : public ServerTest {};

// The request is sent byte for byte, so a case can hold what is not valid HTTP, such as a bare
// GARBAGE line.
struct RawCase {
    std::string request;
    int status;
};

TEST_P(HttpLimits, MalformedOrUnservedRequestsGetTheMatchingStatus) {
    const std::string longTarget = kStandings + "?pad=" + std::string(8200, 'a');
    const std::string hugeTarget = kStandings + "?pad=" + std::string(30000, 'a');
    const std::string bigHeader = "X-Pad: " + std::string(17000, 'h') + "\r\n";
    // No single line is long here: 400 fields of 63 to 65 bytes add up to 25,890 bytes, so it is
    // their sum that must bring the 431, where bigHeader does it with one field.
    const std::string manyHeaders = [] {
        std::string h;
        for (int i = 0; i < 400; ++i) h += "X-Field-" + std::to_string(i) + ": " + std::string(50, 'v') + "\r\n";
        return h;
    }();
    const std::vector<RawCase> cases = {
        {"GET /webapps/games/rallybrawl/nothere.php HTTP/1.1\r\nHost: x\r\n\r\n", 404},
        {"GET /webapps/games/rallybrawl/ HTTP/1.1\r\nHost: x\r\n\r\n", 404},
        {"GET /index.html HTTP/1.1\r\nHost: x\r\n\r\n", 404},
        {"POST " + kStandings + " HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc", 405},
        {"DELETE " + kStandings + " HTTP/1.1\r\nHost: x\r\n\r\n", 405},
        {"GET " + longTarget + " HTTP/1.1\r\nHost: x\r\n\r\n", 414},
        {"GET " + hugeTarget + " HTTP/1.1\r\nHost: x\r\n\r\n", 414},
        {"GET " + kStandings + " HTTP/1.1\r\nHost: x\r\n" + bigHeader + "\r\n", 431},
        {"GET " + kStandings + " HTTP/1.1\r\nHost: x\r\n" + manyHeaders + "\r\n", 431},
        {"GET " + kStandings + " HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\nab", 400},
        {"GARBAGE\r\n\r\n", 400},
        {"GET " + kStandings + "\x1b[31m HTTP/1.1\r\nHost: x\r\n\r\n", 400},
    };
    auto server = startServer();
    ASSERT_TRUE(server->started()) << server->log();
    for (const RawCase& c : cases) {
        // Each case has a connection of its own, so one that the server closes after an error
        // cannot spoil the next case.
        HttpTestClient client(server->port());
        client.sendRaw(c.request);
        const auto r = client.read();
        ASSERT_TRUE(r) << c.request.substr(0, 80);
        EXPECT_EQ(r->status, c.status) << c.request.substr(0, 80);
        if (c.status == 405) {
            EXPECT_EQ(r->headers.at("allow"), "GET");
        }
    }
    // Still serving afterwards.
    EXPECT_EQ(httpGet(server->port(), kStandings).status, 200);
}

// The two timeouts are far apart, 1 s for a request under way and 30 s between requests, so the
// wait for the slow client to be dropped stays well short of the idle limit.
TEST_P(HttpLimits, AClientThatSendsTooSlowlyIsDroppedButAnIdleOneIsKept) {
    auto server = startServer({"--request-timeout", "1", "--idle-timeout", "30"});
    ASSERT_TRUE(server->started()) << server->log();
    HttpTestClient slow(server->port());
    HttpTestClient idle(server->port());
    // One complete request first, so that this connection is waiting between requests and not for
    // its first one.
    ASSERT_TRUE(idle.get(kStandings));
    // The header stops inside a field name and the rest is never sent.
    slow.sendRaw("GET " + kStandings + " HTTP/1.1\r\nHo");
    EXPECT_TRUE(slow.closedByPeer(std::chrono::seconds(5)));
    EXPECT_FALSE(idle.closedByPeer(std::chrono::milliseconds(100)));
    const auto again = idle.get(kStandings);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 200);
}

// Both refills are one win a minute, too slow to matter while the test runs, so the bursts alone
// decide. Alice's three wins empty her own bucket and leave two of the address's five, which go to
// bob and carol. Her refused fourth win must cost the address nothing, or carol would get a 429.
TEST_P(HttpLimits, WinsAreLimitedPerPlayerAndPerAddressWith429) {
    auto server = startServer({"--player-win-burst", "3", "--player-wins-per-minute", "1",
                               "--address-win-burst", "5", "--address-wins-per-minute", "1"});
    ASSERT_TRUE(server->started()) << server->log();
    HttpTestClient client(server->port());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(client.get(winFrom("alice"))->status, 200);
    EXPECT_EQ(client.get(winFrom("alice"))->status, 429);
    EXPECT_EQ(client.get(winFrom("bob"))->status, 200);
    EXPECT_EQ(client.get(winFrom("carol"))->status, 200);
    EXPECT_EQ(client.get(winFrom("dave"))->status, 429);  // the address has spent its five
    // Five wins were answered with 200, so a refused one has left no row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM wins"), 5);
    // A start report still passes from the same address and player, so a spent win limit does not
    // block other reports.
    EXPECT_EQ(client.get(kBase + "reportappstarted.php?uniqueplayerid=alice")->status, 200);
}

TEST_P(HttpLimits, RateLimitOffLetsALoadTestThrough) {
    // With bursts of 1 the second win would get a 429 if the limits still applied, so twenty in a
    // row show that off overrides them.
    auto server = startServer({"--rate-limit", "off", "--player-win-burst", "1", "--address-win-burst", "1"});
    ASSERT_TRUE(server->started()) << server->log();
    HttpTestClient client(server->port());
    for (int i = 0; i < 20; ++i) ASSERT_EQ(client.get(winFrom("loadtest"))->status, 200);
    EXPECT_EQ(count("SELECT COUNT(*) FROM wins"), 20);
}

// Runs every test above once on SQLite and once on PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Backends, HttpLimits, testing::Values(Backend::sqlite, Backend::postgres), backendName);

}  // namespace
}  // namespace rbtest
