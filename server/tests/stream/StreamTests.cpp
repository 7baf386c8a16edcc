// The standings stream (GET .../standings/events): its first event, the changed lines after
// wins, coalescing, reconnects with Last-Event-ID, heartbeats, slow clients, the connection cap,
// and servers on one PostgreSQL database streaming each other's wins.
#include <signal.h>

#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "data/StateNames.h"
#include "support/ServerFixture.h"
#include "support/SseTestClient.h"

namespace rbtest {
namespace {

using namespace std::chrono_literals;

const std::string kBase = "/webapps/games/rallybrawl/";

std::string win(const std::string& state, const std::string& party = "democratic") {
    return kBase + "savewin.php?statename=" + state + "&party=" + party + "&fighttime=30&playerid=DEVICEID:streams";
}

void post(HttpTestClient& client, const std::string& state, const std::string& party = "democratic") {
    const auto r = client.get(win(state, party));
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200) << r->body;
}

std::string joined(const std::vector<std::string>& data) {
    std::string text;
    for (const auto& line : data) text += line + "\n";
    return text;
}

// Reads events until every line of `wanted` has been seen (each line once at least); fails on a
// line of a state outside them. The events read are returned.
std::vector<SseBlock> eventsUntil(SseTestClient& stream, const std::set<std::string>& wanted,
                                  std::chrono::milliseconds timeout = 10s) {
    std::set<std::string> seen;
    std::set<std::string> states;
    for (const auto& line : wanted) states.insert(line.substr(0, line.find(',')));
    std::vector<SseBlock> events;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (seen.size() < wanted.size() && std::chrono::steady_clock::now() < deadline) {
        auto e = stream.nextEvent(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
        if (!e) break;
        for (const auto& line : e->data) {
            EXPECT_TRUE(states.count(line.substr(0, line.find(',')))) << "unexpected line " << line;
            if (wanted.count(line)) seen.insert(line);
        }
        events.push_back(std::move(*e));
    }
    EXPECT_EQ(seen.size(), wanted.size()) << "lines seen: " << seen.size() << " of " << wanted.size();
    return events;
}

// Opens a stream, stores a win in `state` and returns the id of the event that showed it (empty
// when none came), closing the stream.
std::string idOfTheEventAfterAWin(unsigned short port, const std::string& state) {
    SseTestClient stream(port);
    if (!stream.open() || !stream.nextEvent()) return {};
    HttpTestClient client(port);
    post(client, state);
    const auto change = stream.nextEvent();
    return change ? change->id : std::string{};
}

class Streams : public ServerTest {};

TEST_P(Streams, FirstEventCarriesEveryStateLineExactlyAsTheStandingsReply) {
    auto server = startServer();
    ASSERT_TRUE(server->started()) << server->log();
    HttpTestClient client(server->port());
    post(client, "OHIO");
    post(client, "TEXAS", "republican");
    SseTestClient stream(server->port());
    auto head = stream.open();
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->headers["content-type"], "text/event-stream");
    EXPECT_EQ(head->headers["cache-control"], "no-cache");
    EXPECT_EQ(head->headers["x-accel-buffering"], "no");
    EXPECT_EQ(head->headers.count("access-control-allow-origin"), 0u);
    const auto first = stream.nextEvent();
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->retryMs);
    EXPECT_GE(*first->retryMs, 1000);
    EXPECT_EQ(first->id.size(), 16u);
    EXPECT_EQ(joined(first->data), client.get(kBase + "getstatestandings.php")->body);
    EXPECT_TRUE(waitFor([&] { return server->log().find("GET " + kEventsPath + " 200 ") != std::string::npos; }))
        << "a stream is logged when it opens";
    // A stream is a GET; HEAD would make no sense of it.
    ASSERT_TRUE(client.sendRaw("HEAD " + kEventsPath + " HTTP/1.1\r\nHost: x\r\n\r\n"));
    EXPECT_EQ(client.readToEnd().substr(0, 12), "HTTP/1.1 405");
}

TEST_P(Streams, AWinSendsOnlyTheLinesOfTheStatesItChanged) {
    auto server = startServer();
    ASSERT_TRUE(server->started()) << server->log();
    HttpTestClient client(server->port());
    SseTestClient stream(server->port());
    ASSERT_TRUE(stream.open());
    const auto first = stream.nextEvent();
    ASSERT_TRUE(first);
    ASSERT_EQ(first->data.size(), rbdata::kStateNames.size());
    post(client, "OHIO");
    const auto change = stream.nextEvent();
    ASSERT_TRUE(change);
    EXPECT_EQ(change->data, std::vector<std::string>{"OHIO,1,0"});
    EXPECT_NE(change->id, first->id);
    EXPECT_FALSE(change->retryMs) << "the retry field comes with the first event only";
    post(client, "Rhode-Island", "republican");
    post(client, "OHIO", "republican");
    eventsUntil(stream, {"Rhode-Island,0,1", "OHIO,1,1"});
    std::string metrics;
    EXPECT_TRUE(waitFor([&] {
        metrics = httpGet(server->port(), "/metrics").body;
        return metricValue(metrics, "rallybrawl_stream_events_total") >= 3;
    })) << metrics;
    EXPECT_EQ(metricValue(metrics, "rallybrawl_streams_open"), 1);
    EXPECT_EQ(metricValue(metrics, "rallybrawl_streams_closed_slow_total"), 0);
}

// The first change after a quiet spell goes out at once; what follows within the interval waits
// for its end and goes out as one event, each state once with its latest counts.
TEST_P(Streams, ChangesWithinOneIntervalGoOutTogetherWithTheirLatestCounts) {
    auto server = startServer({"--stream-interval-ms", "3000"});
    ASSERT_TRUE(server->started()) << server->log();
    HttpTestClient client(server->port());
    SseTestClient stream(server->port());
    ASSERT_TRUE(stream.open());
    ASSERT_TRUE(stream.nextEvent());
    const auto beforeFirstWin = std::chrono::steady_clock::now();
    post(client, "UTAH");
    const auto alone = stream.nextEvent();
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->data, std::vector<std::string>{"UTAH,1,0"});
    post(client, "OHIO");
    post(client, "OHIO");
    post(client, "OHIO", "republican");
    post(client, "TEXAS");
    const auto together = stream.nextEvent(15s);
    ASSERT_TRUE(together);
    EXPECT_EQ(std::set<std::string>(together->data.begin(), together->data.end()),
              (std::set<std::string>{"OHIO,2,1", "TEXAS,1,0"}));
    // The first event went out after the first win was posted, the second a whole interval later.
    EXPECT_GE(std::chrono::steady_clock::now() - beforeFirstWin, 3000ms);
}

TEST_P(Streams, AReconnectWithLastEventIdGetsOnlyWhatItMissed) {
    auto server = startServer();
    ASSERT_TRUE(server->started()) << server->log();
    HttpTestClient client(server->port());
    const std::string lastId = idOfTheEventAfterAWin(server->port(), "OHIO");
    ASSERT_FALSE(lastId.empty());
    post(client, "TEXAS", "republican");
    post(client, "UTAH");
    post(client, "UTAH");
    SseTestClient again(server->port());
    ASSERT_TRUE(again.open(lastId));
    eventsUntil(again, {"TEXAS,0,1", "UTAH,2,0"});
}

// An id this server no longer keeps (or never knew) is answered with every state's line.
TEST_P(Streams, AnIdTooOldOrUnknownGetsEveryStateLine) {
    auto server = startServer({"--stream-history", "2", "--stream-interval-ms", "10"});
    ASSERT_TRUE(server->started()) << server->log();
    HttpTestClient client(server->port());
    SseTestClient stream(server->port());
    ASSERT_TRUE(stream.open());
    const auto first = stream.nextEvent();
    ASSERT_TRUE(first);
    for (const char* state : {"OHIO", "IOWA", "UTAH"}) {
        post(client, state);
        eventsUntil(stream, {std::string{state} + ",1,0"});
    }
    for (const std::string& id : {first->id, std::string{"0123456789abcdef"}, std::string{"not an id"}}) {
        SseTestClient again(server->port());
        ASSERT_TRUE(again.open(id));
        const auto full = again.nextEvent();
        ASSERT_TRUE(full) << id;
        EXPECT_EQ(joined(full->data), client.get(kBase + "getstatestandings.php")->body) << id;
    }
}

// An id names the standings, not a moment of one process: after a restart on the same database
// a client that had the latest standings is sent nothing until something changes.
TEST_P(Streams, AfterARestartAClientWithTheLatestStandingsMissesNothing) {
    std::string lastId;
    {
        auto server = startServer();
        ASSERT_TRUE(server->started()) << server->log();
        lastId = idOfTheEventAfterAWin(server->port(), "IDAHO");
        ASSERT_FALSE(lastId.empty());
    }
    auto server = startServer();
    ASSERT_TRUE(server->started()) << server->log();
    SseTestClient stream(server->port());
    ASSERT_TRUE(stream.open(lastId));
    HttpTestClient client(server->port());
    post(client, "MAINE", "republican");
    const auto events = eventsUntil(stream, {"MAINE,0,1"});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events.front().data, std::vector<std::string>{"MAINE,0,1"});
}

TEST_P(Streams, AnIdleStreamGetsAHeartbeatEveryPeriod) {
    auto server = startServer({"--stream-heartbeat-ms", "100"});
    ASSERT_TRUE(server->started()) << server->log();
    SseTestClient stream(server->port());
    ASSERT_TRUE(stream.open());
    ASSERT_TRUE(stream.nextEvent());
    for (int i = 0; i < 3; ++i) {
        const auto beat = stream.next();
        ASSERT_TRUE(beat);
        EXPECT_FALSE(beat->isEvent());
        EXPECT_EQ(beat->comments, std::vector<std::string>{"keep-alive"});
    }
}

// A client that stops reading while events keep coming is closed, and the streams that read
// go on.
TEST_P(Streams, AStreamWhoseClientDoesNotReadIsClosedAndTheOthersGoOn) {
    auto server = startServer({"--stream-interval-ms", "10", "--rate-limit", "off", "--access-log", "off"});
    ASSERT_TRUE(server->started()) << server->log();
    SseTestClient slow(server->port(), 1);  // the smallest receive buffer the system allows
    ASSERT_TRUE(slow.open());
    SseTestClient reading(server->port());
    ASSERT_TRUE(reading.open());
    std::atomic<bool> stop{false};
    std::atomic<int> readerEvents{0};
    std::thread reader([&] {
        while (!stop.load())
            if (reading.nextEvent(100ms)) ++readerEvents;
    });
    std::vector<std::thread> posters;
    for (int p = 0; p < 4; ++p)
        posters.emplace_back([&, p] {
            HttpTestClient client(server->port());
            for (std::size_t n = static_cast<std::size_t>(p); !stop.load(); n += 4)
                client.get(win(std::string{rbdata::kStateNames[n % rbdata::kStateNames.size()]}));
        });
    const bool closed = waitFor([&] {
        return metricValue(httpGet(server->port(), "/metrics").body, "rallybrawl_streams_closed_slow_total") >= 1;
    }, 90s);
    stop.store(true);
    for (auto& t : posters) t.join();
    reader.join();
    ASSERT_TRUE(closed);
    EXPECT_TRUE(slow.endedByServer(10s));
    EXPECT_GT(readerEvents.load(), 0);
    HttpTestClient client(server->port());
    post(client, "OHIO", "republican");
    bool sawIt = false;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!sawIt && std::chrono::steady_clock::now() < deadline)
        if (const auto e = reading.nextEvent(1s))
            for (const auto& line : e->data) sawIt = sawIt || line.ends_with(",1");
    EXPECT_TRUE(sawIt) << "the stream that reads stays open";
    EXPECT_EQ(metricValue(httpGet(server->port(), "/metrics").body, "rallybrawl_streams_open"), 1);
}

TEST_P(Streams, StreamsCountAgainstTheConnectionsOfTheirAddress) {
    auto server = startServer({"--max-connections-per-address", "2"});
    ASSERT_TRUE(server->started()) << server->log();
    auto one = std::make_unique<SseTestClient>(server->port());
    SseTestClient two(server->port());
    ASSERT_TRUE(one->open());
    ASSERT_TRUE(two.open());
    ASSERT_TRUE(one->nextEvent());
    ASSERT_TRUE(two.nextEvent());
    {
        HttpTestClient third(server->port());
        EXPECT_TRUE(third.closedByPeer(5s)) << "a third connection is over the cap";
    }
    one.reset();  // its place is free again once the server has seen it close
    EXPECT_TRUE(waitFor([&] {
        SseTestClient again(server->port());
        return again.open() && again.nextEvent(1s).has_value();
    }));
}

// Streams hold connections for as long as their clients like: they may take only their share of
// the connection cap (half by default), so that reports and standings requests always find room.
TEST_P(Streams, StreamsTakeAtMostTheirShareOfTheConnections) {
    auto server = startServer({"--max-connections", "8", "--max-streams-per-address", "100"});
    ASSERT_TRUE(server->started()) << server->log();
    std::vector<std::unique_ptr<SseTestClient>> streams;
    for (int i = 0; i < 4; ++i) {
        streams.push_back(std::make_unique<SseTestClient>(server->port()));
        const auto head = streams.back()->open();
        ASSERT_TRUE(head);
        ASSERT_EQ(head->status, 200) << i;
    }
    SseTestClient fifth(server->port());
    const auto refused = fifth.open();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 503);
    EXPECT_GE(std::stoi(refused->headers.at("retry-after")), 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(httpGet(server->port(), kBase + "getstatestandings.php").status, 200);
    streams.pop_back();
    EXPECT_TRUE(waitFor([&] {
        SseTestClient again(server->port());
        const auto head = again.open();
        return head && head->status == 200;
    })) << "a stream's place is free again once it has closed";
}

// One address (an IPv4 address, an IPv6 /64) holds a few streams, an IPv6 /48 some more: a
// handful of addresses cannot take every stream there is. The cap follows the client a trusted
// proxy names.
TEST_P(Streams, AnAddressHoldsAFewStreamsAndAnIpv6Slash48ALimitedNumber) {
    auto server = startServer({"--trusted-proxy", "127.0.0.1", "--max-streams-per-48", "12"});
    ASSERT_TRUE(server->started()) << server->log();
    std::vector<std::unique_ptr<SseTestClient>> held;
    const auto open = [&](const std::string& client) {
        held.push_back(std::make_unique<SseTestClient>(server->port()));
        const auto head = held.back()->open({}, "X-Forwarded-For: " + client + "\r\n");
        return head ? head->status : 0;
    };
    for (int i = 0; i < 8; ++i) EXPECT_EQ(open("198.51.100.7"), 200) << i;
    EXPECT_EQ(open("198.51.100.7"), 429) << "eight an address by default";
    EXPECT_EQ(open("198.51.100.8"), 200);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(open("2001:db8:1:1::" + std::to_string(i + 1)), 200) << i;
    EXPECT_EQ(open("2001:db8:1:1:ffff::1"), 429) << "one /64 is one address";
    for (int i = 0; i < 4; ++i) EXPECT_EQ(open("2001:db8:1:2::" + std::to_string(i + 1)), 200) << i;
    EXPECT_EQ(open("2001:db8:1:3::1"), 429) << "the /48 holds its twelve";
    EXPECT_EQ(open("2001:db8:2::1"), 200) << "the next /48 has its own";
    held.erase(held.begin());
    EXPECT_TRUE(waitFor([&] { return open("198.51.100.7") == 200; })) << "a place is free again once a stream has gone";
}

// A stream ends after its lifetime, so that a server's streams spread over the servers behind a
// balancer again, and its client resumes from the last event's id without missing anything.
TEST_P(Streams, AStreamEndsAfterItsLifetimeAndItsClientResumesFromItsId) {
    auto server = startServer({"--stream-lifetime-seconds", "1"});
    ASSERT_TRUE(server->started()) << server->log();
    SseTestClient stream(server->port());
    ASSERT_TRUE(stream.open());
    const auto first = stream.nextEvent();
    ASSERT_TRUE(first);
    EXPECT_TRUE(stream.endedByServer(10s));
    SseTestClient again(server->port());
    ASSERT_TRUE(again.open(first->id));
    const auto resumed = again.next();
    ASSERT_TRUE(resumed);
    EXPECT_FALSE(resumed->isEvent()) << "nothing was missed: the retry field alone";
    EXPECT_TRUE(resumed->retryMs.has_value());
}

// A stop waits for no stream: each is ended (its last chunk) and the server exits as before, so
// that its clients reconnect elsewhere.
TEST_P(Streams, AStoppingServerEndsItsStreamsAndExits) {
    auto server = startServer();
    ASSERT_TRUE(server->started()) << server->log();
    SseTestClient stream(server->port());
    ASSERT_TRUE(stream.open());
    ASSERT_TRUE(stream.nextEvent());
    server->signal(SIGTERM);
    EXPECT_TRUE(stream.endedByServer(10s));
    EXPECT_EQ(server->waitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, Streams, testing::Values(Backend::sqlite, Backend::postgres), backendName);

class SharedStreams : public ServerTest {};

// Other servers' wins come through notifications alone: the re-read of every state is put off
// beyond every test's deadline.
const std::vector<std::string> kNoRefresh = {"--standings-refresh-ms", "600000"};

// A win stored through any server reaches the streams of all of them (LISTEN/NOTIFY); once they
// agree, a client moving from one server to another misses nothing.
TEST_P(SharedStreams, AWinPostedToAnyServerShowsOnTheStreamsOfAll) {
    std::vector<std::unique_ptr<ServerProcess>> servers;
    for (int i = 0; i < 3; ++i) servers.push_back(startServer(kNoRefresh));
    for (const auto& s : servers) ASSERT_TRUE(s->started()) << s->log();
    std::vector<std::unique_ptr<SseTestClient>> streams;
    for (const auto& s : servers) {
        streams.push_back(std::make_unique<SseTestClient>(s->port()));
        ASSERT_TRUE(streams.back()->open());
        ASSERT_TRUE(streams.back()->nextEvent());
    }
    const std::vector<std::pair<std::string, std::string>> wins = {
        {"VERMONT", "democratic"}, {"KANSAS", "republican"}, {"IDAHO", "democratic"}};
    for (std::size_t i = 0; i < servers.size(); ++i) {
        HttpTestClient client(servers[i]->port());
        post(client, wins[i].first, wins[i].second);
    }
    std::vector<SseBlock> lastOnB;
    for (std::size_t i = 0; i < streams.size(); ++i) {
        SCOPED_TRACE("the stream of server " + std::to_string(i));
        auto events = eventsUntil(*streams[i], {"VERMONT,1,0", "KANSAS,0,1", "IDAHO,1,0"});
        if (i == 1) lastOnB = std::move(events);
    }
    ASSERT_FALSE(lastOnB.empty());
    SseTestClient movedToC(servers[2]->port());
    ASSERT_TRUE(movedToC.open(lastOnB.back().id));
    HttpTestClient toA(servers[0]->port());
    post(toA, "NEBRASKA", "republican");
    const auto events = eventsUntil(movedToC, {"NEBRASKA,0,1"});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events.front().data, std::vector<std::string>{"NEBRASKA,0,1"});
}

// A listener whose connection the database ended listens again and re-reads every state, since
// notifications sent meanwhile are lost.
TEST_P(SharedStreams, AListenerWhoseConnectionWasEndedListensAgain) {
    auto a = startServer(kNoRefresh);
    auto c = startServer(kNoRefresh);
    ASSERT_TRUE(a->started()) << a->log();
    ASSERT_TRUE(c->started()) << c->log();
    SseTestClient onC(c->port());
    ASSERT_TRUE(onC.open());
    ASSERT_TRUE(onC.nextEvent());
    // Each server's listener connects on a thread of its own, maybe after its server has started.
    const std::string listeners = "FROM pg_stat_activity WHERE application_name = 'rallybrawl-server standings listener'";
    ASSERT_TRUE(waitFor([&] { return count("SELECT COUNT(*) " + listeners) >= 2; }));
    query("SELECT COUNT(pg_terminate_backend(pid)) " + listeners);
    EXPECT_TRUE(waitFor([&] { return c->log().find("standings listener: listening again") != std::string::npos; }))
        << c->log();
    HttpTestClient toA(a->port());
    post(toA, "NEVADA");
    eventsUntil(onC, {"NEVADA,1,0"});
}

INSTANTIATE_TEST_SUITE_P(Backends, SharedStreams, testing::Values(Backend::postgres), backendName);

}  // namespace
}  // namespace rbtest
