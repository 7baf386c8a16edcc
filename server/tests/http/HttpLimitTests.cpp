// Abuse at the HTTP level: unknown paths, other methods, oversized heads, slow clients, floods.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>

#include "support/ServerFixture.h"

namespace rbtest {
namespace {

const std::string kBase = "/webapps/games/rallybrawl/";
const std::string kStandings = kBase + "getstatestandings.php";

std::string winFrom(const std::string& player) {
    return kBase + "savewin.php?statename=OHIO&party=democratic&fighttime=40&playerid=DEVICEID:" + player;
}

class HttpLimits : public ServerTest {};

struct RawCase {
    std::string request;
    int status;
};

TEST_P(HttpLimits, MalformedOrUnservedRequestsGetTheMatchingStatus) {
    const std::string longTarget = kStandings + "?pad=" + std::string(8200, 'a');
    const std::string hugeTarget = kStandings + "?pad=" + std::string(30000, 'a');
    const std::string bigHeader = "X-Pad: " + std::string(17000, 'h') + "\r\n";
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
        {"GET " + kStandings + " HTTP/1.1\r\n\r\n", 400},  // HTTP/1.1 needs a Host
        {"GET " + kStandings + " HTTP/1.1\r\nHost: x\r\nHost: y\r\n\r\n", 400},  // and only one
        {"GET " + kStandings + " HTTP/1.1\r\nHost: x\r\nHost: x\r\n\r\n", 400},
        {"GET " + kStandings + " HTTP/1.0\r\nHost: x\r\nHost: y\r\n\r\n", 400},
        {"\r\n\r\nGET " + kStandings + " HTTP/1.1\r\nHost: x\r\n\r\n", 400},  // one empty line is forgiven, not two
    };
    auto server = startServer();
    ASSERT_TRUE(server->started()) << server->log();
    for (const RawCase& c : cases) {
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

// A client may send an empty line before a request (a line end left over from the request
// before): it is ignored, on a fresh connection and between pipelined requests alike.
TEST_P(HttpLimits, OneEmptyLineBeforeARequestIsIgnored) {
    auto server = startServer();
    ASSERT_TRUE(server->started()) << server->log();
    HttpTestClient client(server->port());
    const std::string request = "GET " + kStandings + " HTTP/1.1\r\nHost: x\r\n\r\n";
    client.sendRaw("\r\n" + request + "\r\n" + request);
    for (int i = 0; i < 2; ++i) {
        const auto r = client.read();
        ASSERT_TRUE(r) << i;
        EXPECT_EQ(r->status, 200) << i;
    }
    client.sendRaw("\r\n");
    EXPECT_FALSE(client.closedByPeer(std::chrono::milliseconds(200))) << "a lone empty line waits for its request";
    client.sendRaw(request);
    const auto last = client.read();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->status, 200);
}

// A Transfer-Encoding that does not end in chunked leaves the body's end unknown: a front proxy
// and this server could then disagree where the next request begins. Such a GET is refused and
// its connection closed, and nothing of it or of the bytes after its header is stored.
TEST_P(HttpLimits, AGetWithATransferEncodingIsRefusedAndNothingAfterItRuns) {
    const std::vector<std::string> codings = {
        "Transfer-Encoding: gzip\r\n",       "Transfer-Encoding: identity\r\n",
        "Transfer-Encoding: xchunked\r\n",   "Transfer-Encoding: chunked, identity\r\n",
        "Transfer-Encoding: chunked\r\n",    "Transfer-Encoding: chunked\r\nTransfer-Encoding: gzip\r\n",
        "Transfer-Encoding: gzip\r\nContent-Length: 0\r\n",
    };
    auto server = startServer();
    ASSERT_TRUE(server->started()) << server->log();
    for (std::size_t i = 0; i < codings.size(); ++i) {
        HttpTestClient client(server->port());
        client.sendRaw("GET " + winFrom("carrier" + std::to_string(i)) + " HTTP/1.1\r\nHost: x\r\n" + codings[i] +
                       "\r\nGET " + winFrom("smuggled" + std::to_string(i)) + " HTTP/1.1\r\nHost: x\r\n\r\n");
        const std::string raw = client.readToEnd();
        EXPECT_EQ(raw.substr(0, 12), "HTTP/1.1 400") << codings[i] << raw;
        EXPECT_EQ(raw.find("HTTP/1.1", 1), std::string::npos) << "one reply, then the connection ends: " << raw;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM wins"), 0);
}

TEST_P(HttpLimits, AClientThatSendsTooSlowlyIsDroppedButAnIdleOneIsKept) {
    auto server = startServer({"--request-timeout", "1", "--idle-timeout", "30"});
    ASSERT_TRUE(server->started()) << server->log();
    HttpTestClient slow(server->port());
    HttpTestClient idle(server->port());
    ASSERT_TRUE(idle.get(kStandings));
    slow.sendRaw("GET " + kStandings + " HTTP/1.1\r\nHo");
    EXPECT_TRUE(slow.closedByPeer(std::chrono::seconds(5)));
    EXPECT_FALSE(idle.closedByPeer(std::chrono::milliseconds(100)));
    const auto again = idle.get(kStandings);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 200);
}

TEST_P(HttpLimits, WinsAreLimitedPerPlayerAndPerAddressWith429) {
    auto server = startServer({"--player-win-burst", "3", "--player-wins-per-minute", "1",
                               "--address-win-burst", "5", "--address-wins-per-minute", "1"});
    ASSERT_TRUE(server->started()) << server->log();
    HttpTestClient client(server->port());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(client.get(winFrom("alice"))->status, 200);
    EXPECT_EQ(client.get(winFrom("alice"))->status, 429);
    EXPECT_EQ(client.get(winFrom("bob"))->status, 200);
    EXPECT_EQ(client.get(winFrom("carol"))->status, 200);
    const auto refused = client.get(winFrom("dave"));  // the address has spent its five
    EXPECT_EQ(refused->status, 429);
    EXPECT_GE(std::stoi(refused->headers.at("retry-after")), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM wins"), 5);
    EXPECT_EQ(client.get(kBase + "reportappstarted.php?uniqueplayerid=alice")->status, 200);
}

// N servers behind one balancer each take an Nth of every limit, so a player spread over them
// gets what one server alone would allow.
TEST_P(HttpLimits, ARateLimitShareDividesEveryLimit) {
    auto server = startServer({"--rate-limit-share", "3", "--address-report-burst", "6", "--address-reports-per-minute", "1"});
    ASSERT_TRUE(server->started()) << server->log();
    HttpTestClient client(server->port());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(client.get(winFrom("alice"))->status, 200) << "a third of a burst of 10";
    const auto refused = client.get(winFrom("alice"));
    EXPECT_EQ(refused->status, 429);
    EXPECT_EQ(refused->headers.at("retry-after"), "20") << "the 2/3 token missing, at a third of 6 wins a minute";
    for (int i = 0; i < 2; ++i) EXPECT_EQ(client.get(kBase + "reportappstarted.php?uniqueplayerid=a")->status, 200);
    EXPECT_EQ(client.get(kBase + "reportappstarted.php?uniqueplayerid=a")->status, 429);
    EXPECT_NE(startServer({"--rate-limit-share", "0"})->waitForExit(), 0);
}

// One client cannot fill the disk with registrations, tokens or start reports either.
TEST_P(HttpLimits, EveryReportIsLimitedPerAddressWith429AndRetryAfter) {
    auto server = startServer({"--address-report-burst", "3", "--address-reports-per-minute", "2"});
    ASSERT_TRUE(server->started()) << server->log();
    HttpTestClient client(server->port());
    const std::vector<std::string> reports = {
        kBase + "reportappstarted.php?uniqueplayerid=a",
        kBase + "updatepushtoken.php?pushtoken=t&uniqueplayerid=a",
        kBase + "saveuserinfo.php?pushtoken=&uniqueplayerid=a&devicemodel=m&devicename=n",
    };
    for (const auto& target : reports) EXPECT_EQ(client.get(target)->status, 200) << target;
    for (const auto& target : reports) {
        const auto r = client.get(target);
        EXPECT_EQ(r->status, 429) << target;
        EXPECT_EQ(r->headers.at("retry-after"), "30") << "one report per 30 s";
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM app_starts"), 1);
    EXPECT_EQ(client.get(winFrom("a"))->status, 200) << "wins have their own share";
}

// Behind a trusted proxy the client is the proxy's X-Forwarded-For, and an IPv6 client is its /64.
TEST_P(HttpLimits, LimitsFollowTheForwardedClientOfTrustedProxiesByIpv6Slash64) {
    struct Case {
        std::vector<std::string> flags;
        std::vector<std::string> forwardedFor;  // one request each, in order
        std::vector<int> statuses;
    };
    const std::vector<Case> cases = {
        // Same /64 shares one bucket; the next /64 has its own.
        {{"--trusted-proxy", "127.0.0.0/8"}, {"2001:db8:1:2::a", "2001:db8:1:2::b", "2001:db8:1:3::a"}, {200, 429, 200}},
        // The client is the hop left of the trusted ones; a forged hop further left changes nothing.
        {{"--trusted-proxy", "127.0.0.1,10.0.0.0/8"}, {"198.51.100.7, 10.1.1.1", "6.6.6.6, 198.51.100.7"}, {200, 429}},
        // An IPv4-mapped client is the IPv4 client.
        {{"--trusted-proxy", "127.0.0.1"}, {"192.0.2.1", "::ffff:192.0.2.1", "192.0.2.2"}, {200, 429, 200}},
        // Not a trusted peer: the header is ignored, everything is 127.0.0.1.
        {{}, {"192.0.2.1", "192.0.2.2"}, {200, 429}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> flags = {"--address-report-burst", "1", "--address-reports-per-minute", "1"};
        flags.insert(flags.end(), c.flags.begin(), c.flags.end());
        auto server = startServer(flags);
        ASSERT_TRUE(server->started()) << server->log();
        HttpTestClient client(server->port());
        for (std::size_t i = 0; i < c.forwardedFor.size(); ++i) {
            client.sendRaw("GET " + kBase + "reportappstarted.php?uniqueplayerid=p HTTP/1.1\r\nHost: x\r\n"
                           "X-Forwarded-For: " + c.forwardedFor[i] + "\r\n\r\n");
            const auto r = client.read();
            ASSERT_TRUE(r);
            EXPECT_EQ(r->status, c.statuses[i]) << c.forwardedFor[i];
        }
    }
}

// Behind a trusted proxy the client is what the proxy says, or nobody: a request whose last hop
// is missing or not an address is refused, never taken for the proxy itself (which would show it
// /metrics as a loopback client, and give every such client one shared rate bucket). A
// balancer's own health check names no client and is answered.
TEST_P(HttpLimits, AForwardedForWithoutAClientFromATrustedProxyIsRefused) {
    auto server = startServer({"--trusted-proxy", "127.0.0.1"});
    ASSERT_TRUE(server->started()) << server->log();
    struct Case {
        std::string target;
        std::string forwarded;  // the header's lines
        int status;
    };
    const std::string report = kBase + "reportappstarted.php?uniqueplayerid=p";
    const std::vector<Case> cases = {
        {"/metrics", "", 400},
        {report, "", 400},
        {kStandings, "", 400},
        {"/metrics", "X-Forwarded-For: \r\n", 400},
        {"/metrics", "X-Forwarded-For: unknown\r\n", 400},
        {report, "X-Forwarded-For: 198.51.100.7, 127.0.0.1.5\r\n", 400},
        {report, "X-Forwarded-For: 198.51.100.7,\r\n", 400},
        {report, "X-Forwarded-For: 198.51.100.7:4711\r\n", 400},
        {report, "X-Forwarded-For: garbage, 198.51.100.7\r\n", 200},  // what lies left of the client is not read
        {report, "X-Forwarded-For: 198.51.100.8\r\nX-Forwarded-For: 127.0.0.1\r\n", 200},
        {"/metrics", "X-Forwarded-For: 198.51.100.7\r\n", 404},
        {"/metrics", "X-Forwarded-For: 127.0.0.1\r\n", 200},  // the proxy's own machine, named
        {"/healthz", "", 200},
    };
    for (const Case& c : cases) {
        HttpTestClient client(server->port());
        client.sendRaw("GET " + c.target + " HTTP/1.1\r\nHost: x\r\n" + c.forwarded + "\r\n");
        const auto r = client.read();
        ASSERT_TRUE(r) << c.target << " " << c.forwarded;
        EXPECT_EQ(r->status, c.status) << c.target << " " << c.forwarded << r->body;
    }
}

// Made-up player ids must not push a real player's spent bucket out and hand it a fresh burst.
TEST_P(HttpLimits, AFloodOfMadeUpPlayersDoesNotResetARealPlayersBucket) {
    auto server = startServer({"--player-win-burst", "2", "--player-wins-per-minute", "1", "--address-win-burst", "1e6",
                               "--address-wins-per-minute", "1e6", "--rate-limit-keys", "6400", "--access-log", "off"});
    ASSERT_TRUE(server->started()) << server->log();
    HttpTestClient client(server->port());
    EXPECT_EQ(client.get(winFrom("alice"))->status, 200);
    EXPECT_EQ(client.get(winFrom("alice"))->status, 200);
    EXPECT_EQ(client.get(winFrom("alice"))->status, 429);
    constexpr int kFlood = 3000;
    std::string flood;
    for (int i = 0; i < kFlood; ++i) flood += "GET " + winFrom("fake" + std::to_string(i)) + " HTTP/1.1\r\nHost: x\r\n\r\n";
    ASSERT_TRUE(client.sendRaw(flood));
    for (int i = 0; i < kFlood; ++i) ASSERT_TRUE(client.read());
    EXPECT_EQ(client.get(winFrom("alice"))->status, 429);
}

// A few addresses that flood made-up players fill only their own share of the table: every other
// address still gets its first win through.
TEST_P(HttpLimits, AddressesFloodingMadeUpPlayersLeaveRoomForEveryoneElse) {
    auto server = startServer({"--rate-limit-keys", "6400", "--trusted-proxy", "127.0.0.1", "--access-log", "off"});
    ASSERT_TRUE(server->started()) << server->log();
    HttpTestClient client(server->port());
    const auto pipelined = [&](const std::vector<std::pair<std::string, std::string>>& wins) {  // address, player
        std::string requests;
        for (const auto& [address, player] : wins)
            requests += "GET " + winFrom(player) + " HTTP/1.1\r\nHost: x\r\nX-Forwarded-For: " + address + "\r\n\r\n";
        EXPECT_TRUE(client.sendRaw(requests));
        std::vector<int> statuses;
        for (std::size_t i = 0; i < wins.size(); ++i) {
            const auto r = client.read();
            statuses.push_back(r ? r->status : 0);
        }
        return statuses;
    };
    std::vector<std::pair<std::string, std::string>> flood;
    for (int a = 1; a <= 3; ++a)
        for (int i = 0; i < 400; ++i) flood.emplace_back("203.0.113." + std::to_string(a), "made-up-" + std::to_string(i));
    const auto flooded = pipelined(flood);
    EXPECT_GT(std::count(flooded.begin(), flooded.end(), 429), 0) << "the flood reached its addresses' limits";
    std::vector<std::pair<std::string, std::string>> others;
    for (int a = 0; a < 200; ++a) others.emplace_back("198.51." + std::to_string(a / 100) + "." + std::to_string(a % 100), "player");
    const auto answered = pipelined(others);
    EXPECT_EQ(std::count(answered.begin(), answered.end(), 200), 200)
        << std::count(answered.begin(), answered.end(), 429) << " of 200 other addresses refused";
}

TEST_P(HttpLimits, OneAddressHoldsAtMostItsShareOfConnections) {
    auto server = startServer({"--max-connections-per-address", "3"});
    ASSERT_TRUE(server->started()) << server->log();
    std::vector<std::unique_ptr<HttpTestClient>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<HttpTestClient>(server->port()));
        ASSERT_TRUE(held.back()->get(kStandings));
    }
    HttpTestClient extra(server->port());
    EXPECT_TRUE(extra.closedByPeer(std::chrono::seconds(2)));
    held.pop_back();
    std::optional<HttpResponse> again;
    waitFor([&] {  // the server notices the closed one a moment later
        HttpTestClient next(server->port());
        return (again = next.get(kStandings)).has_value();
    });
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 200);
}

// Without --max-connections the cap leaves the server descriptors of its own; when accept does run
// out of descriptors, its complaint is written at most once a second.
TEST_P(HttpLimits, TheConnectionCapFitsTheDescriptorLimitAndAcceptFailuresAreThrottled) {
    for (const bool explicitCap : {false, true}) {
        std::vector<std::string> flags = {"--max-connections-per-address", "1000"};
        if (explicitCap) flags.insert(flags.end(), {"--max-connections", "5000"});
        auto server = startServer(flags, {.descriptorLimit = 256});
        ASSERT_TRUE(server->started()) << server->log();
        HttpTestClient first(server->port());
        ASSERT_TRUE(first.get(kStandings));
        constexpr int kCrowd = 300;
        std::vector<std::unique_ptr<HttpTestClient>> crowd;
        for (int i = 0; i < kCrowd; ++i) crowd.push_back(std::make_unique<HttpTestClient>(server->port()));
        // Within its cap the server takes every connection and closes at once those beyond it;
        // past the descriptors it can hold, accept fails and says so.
        std::vector<bool> closed(kCrowd, false);
        const bool settled = waitFor([&] {
            if (explicitCap) return server->log().find("accept failed") != std::string::npos;
            for (int i = 0; i < kCrowd; ++i) closed[i] = closed[i] || crowd[i]->closedByPeer(std::chrono::milliseconds(0));
            const auto open = metricValue(first.get("/metrics")->body, "rallybrawl_open_connections");
            return std::count(closed.begin(), closed.end(), true) + open - 1 == kCrowd;
        });
        EXPECT_TRUE(settled) << "explicit cap " << explicitCap;
        const auto r = first.get(kStandings);
        ASSERT_TRUE(r) << "explicit cap " << explicitCap;
        EXPECT_EQ(r->status, 200);
        crowd.clear();
        server.reset();
        const std::string log = [&] {
            std::ifstream in(dir_ / ("server" + std::to_string(logCounter_) + ".log"));
            return std::string{std::istreambuf_iterator<char>(in), {}};
        }();
        std::size_t complaints = 0;
        for (std::size_t at = log.find("accept failed"); at != std::string::npos; at = log.find("accept failed", at + 1))
            ++complaints;
        if (explicitCap) {
            EXPECT_GE(complaints, 1u) << log;
            EXPECT_LE(complaints, 3u) << log;
        } else {
            EXPECT_EQ(complaints, 0u) << log;
        }
    }
}

// A game port full of clients must not take the health check with it: the metrics port has
// connections of its own.
TEST_P(HttpLimits, TheMetricsPortKeepsConnectionsOfItsOwn) {
    auto server = startServer({"--max-connections", "3", "--metrics-listen", "127.0.0.1:0"});
    ASSERT_TRUE(server->started()) << server->log();
    std::smatch m;
    std::string log;
    ASSERT_TRUE(waitFor([&] { return std::regex_search(log = server->log(), m, std::regex("metrics on [^ \\n]+:([0-9]+)\\n")); }))
        << log;
    const auto metricsPort = static_cast<unsigned short>(std::stoi(m[1]));
    std::vector<std::unique_ptr<HttpTestClient>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<HttpTestClient>(server->port()));
        ASSERT_TRUE(held.back()->get(kStandings));
    }
    HttpTestClient extra(server->port());
    EXPECT_TRUE(extra.closedByPeer(std::chrono::seconds(2))) << "the game port is full";
    for (int i = 0; i < 3; ++i) {
        HttpTestClient check(metricsPort);
        check.sendRaw("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
        const auto health = check.read();
        ASSERT_TRUE(health) << "the metrics port answers while the game port is full";
        EXPECT_EQ(health->status, 200);
    }
}

TEST_P(HttpLimits, MetricsListenMovesMetricsOffTheGamePort) {
    auto server = startServer({"--metrics-listen", "127.0.0.1:0"});
    ASSERT_TRUE(server->started()) << server->log();
    std::smatch m;
    std::string log;
    for (int i = 0; i < 100 && !std::regex_search(log = server->log(), m, std::regex("metrics on [^ \\n]+:([0-9]+)\\n")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_FALSE(m.empty()) << log;
    const auto metricsPort = static_cast<unsigned short>(std::stoi(m[1]));
    EXPECT_EQ(httpGet(server->port(), "/metrics").status, 404);
    EXPECT_EQ(httpGet(server->port(), kStandings).status, 200);
    const auto metrics = httpGet(metricsPort, "/metrics");
    EXPECT_EQ(metrics.status, 200);
    EXPECT_NE(metrics.body.find("rallybrawl_http_requests_total"), std::string::npos);
    EXPECT_EQ(httpGet(metricsPort, "/healthz").status, 200);
    EXPECT_EQ(httpGet(metricsPort, kStandings).status, 404);
}

// The game's port shows /metrics to its own machine only: a client from outside, here one that a
// trusted proxy on this machine forwards, gets the 404 of any unknown path.
TEST_P(HttpLimits, MetricsOnTheGamePortAnswerOnlyClientsOnThisMachine) {
    auto server = startServer({"--trusted-proxy", "127.0.0.1"});
    ASSERT_TRUE(server->started()) << server->log();
    const auto metricsFrom = [&](const std::string& method, const std::string& forwardedFor) {
        HttpTestClient client(server->port());
        client.sendRaw(method + " /metrics HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" +
                       (forwardedFor.empty() ? "" : "X-Forwarded-For: " + forwardedFor + "\r\n") + "\r\n");
        const std::string raw = client.readToEnd();  // a HEAD reply names a length it does not send
        return raw.size() > 12 ? std::stoi(raw.substr(9, 3)) : 0;
    };
    EXPECT_EQ(metricsFrom("GET", ""), 400) << "a trusted proxy must name the client";
    EXPECT_EQ(metricsFrom("GET", "127.0.0.1"), 200);
    EXPECT_EQ(metricsFrom("GET", "::1"), 200);
    EXPECT_EQ(metricsFrom("GET", "198.51.100.7"), 404);
    EXPECT_EQ(metricsFrom("HEAD", "198.51.100.7"), 404);
    EXPECT_EQ(metricsFrom("GET", "2001:db8::7"), 404);
    EXPECT_EQ(httpGet(server->port(), "/healthz").status, 200);
}

TEST_P(HttpLimits, HeadAndHttp10KeepAliveAreAnsweredAsTheirClientsExpect) {
    auto server = startServer();
    ASSERT_TRUE(server->started()) << server->log();
    const std::string body = httpGet(server->port(), kStandings).body;
    {
        HttpTestClient client(server->port());
        client.sendRaw("HEAD " + kStandings + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        const std::string raw = client.readToEnd();
        ASSERT_NE(raw.find("\r\n\r\n"), std::string::npos) << raw;
        EXPECT_EQ(raw.substr(0, 12), "HTTP/1.1 200");
        EXPECT_NE(raw.find("Content-Length: " + std::to_string(body.size()) + "\r\n"), std::string::npos) << raw;
        EXPECT_EQ(raw.size(), raw.find("\r\n\r\n") + 4) << "no body after the head: " << raw;
    }
    {
        HttpTestClient client(server->port());
        client.sendRaw("HEAD " + winFrom("h") + " HTTP/1.1\r\nHost: x\r\n\r\n");
        const std::string raw = client.readToEnd();
        EXPECT_EQ(raw.substr(0, 12), "HTTP/1.1 405") << "HEAD never stores a win";
        EXPECT_EQ(raw.size(), raw.find("\r\n\r\n") + 4) << "no body after the head: " << raw;
        EXPECT_EQ(count("SELECT COUNT(*) FROM wins"), 0);
    }
    HttpTestClient old(server->port());
    old.sendRaw("GET " + kStandings + " HTTP/1.0\r\nConnection: keep-alive\r\n\r\n");
    const auto first = old.read();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->headers.at("connection"), "keep-alive");
    old.sendRaw("GET " + kStandings + " HTTP/1.0\r\nConnection: keep-alive\r\n\r\n");
    const auto second = old.read();
    ASSERT_TRUE(second) << "the connection stays open";
    EXPECT_EQ(second->body, body);
}

TEST_P(HttpLimits, RateLimitOffLetsALoadTestThrough) {
    auto server = startServer({"--rate-limit", "off", "--player-win-burst", "1", "--address-win-burst", "1"});
    ASSERT_TRUE(server->started()) << server->log();
    HttpTestClient client(server->port());
    for (int i = 0; i < 20; ++i) ASSERT_EQ(client.get(winFrom("loadtest"))->status, 200);
    EXPECT_EQ(count("SELECT COUNT(*) FROM wins"), 20);
}

INSTANTIATE_TEST_SUITE_P(Backends, HttpLimits, testing::Values(Backend::sqlite, Backend::postgres), backendName);

}  // namespace
}  // namespace rbtest
