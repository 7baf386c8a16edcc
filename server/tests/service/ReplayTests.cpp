// Replays: uploaded by POST, kept under a random id, served back as they came, refused when they
// are no replay of this game, limited per address and kept for their retention.
#include <regex>
#include <string>
#include <thread>

#include "platform/replay/ReplayFile.h"
#include "support/ServerFixture.h"

namespace rbtest {
namespace {

const std::string kBase = "/webapps/games/rallybrawl/";
const std::string kUpload = kBase + "replays";
const std::string kFiles = kUpload + "/";
// 24 * 3600 seconds of 1,000,000 microseconds each, the unit of the created_us column.
constexpr std::int64_t kDayUs = 86'400'000'000;

// A small bout as the game writes it: a few keys and a stick.
std::string replayFile(std::uint32_t seed = 5) {
    // Only the seed differs between the files made here, which is enough to tell two uploads
    // apart.
    rb::Replay r;
    r.seed = seed;
    r.p1 = "Osgood";
    r.p2 = "Marisol";
    r.state = "OHIO";
    r.difficulty = "classic";
    r.steps = 900;
    r.finalHash = 0x46337816b2eca545;
    r.events = {{1, rb::ReplayEvent::Kind::KeyDown, "RightArrow", 0},
                {40, rb::ReplayEvent::Kind::KeyUp, "RightArrow", 0},
                {41, rb::ReplayEvent::Kind::Axis, "Horizontal", 0.5f},
                {300, rb::ReplayEvent::Kind::KeyDown, "A", 0}};
    return rb::encodeReplay(r);
}

// Gives an empty string when the body is not exactly the expected JSON line or its url names
// another id, so callers check for an empty id before building on it.
std::string idOf(const HttpResponse& created) {
    std::smatch m;
    static const std::regex kCreated(R"re(^\{"id":"([0-9A-Za-z]+)","url":"/r/([0-9A-Za-z]+)"\}\n$)re");
    if (!std::regex_match(created.body, m, kCreated) || m[1] != m[2]) return {};
    return m[1];
}

// A body without a newline comes back whole, as substr then runs to the end.
std::string firstLine(const std::string& body) { return body.substr(0, body.find('\n')); }

// Adds nothing to the fixture, but gives these tests a suite name of their own to instantiate per
// backend.
class Replays : public ServerTest {};

// One connection carries the upload, the GET, the conditional GET and the HEAD, so each reply must
// be read to its end before the next request is sent.
TEST_P(Replays, AnUploadIsServedBackAsItCameUnderARandomIdCachedForEver) {
    auto server = startServer();
    ASSERT_TRUE(server->started()) << server->log();
    HttpTestClient client(server->port());
    const std::string file = replayFile();
    const auto created = client.post(kUpload, file, "Content-Type: application/octet-stream\r\n");
    ASSERT_TRUE(created);
    ASSERT_EQ(created->status, 201) << created->body;
    EXPECT_EQ(created->headers.at("content-type"), "application/json");
    const std::string id = idOf(*created);
    // An empty id from idOf stops the test here, before the paths below are built from it.
    ASSERT_EQ(id.size(), 20u) << created->body;

    const auto served = client.get(kFiles + id);
    ASSERT_TRUE(served);
    EXPECT_EQ(served->status, 200);
    EXPECT_EQ(served->body, file);
    // 31536000 seconds are 365 days. A copy can be kept that long because an id goes on naming the
    // same bytes.
    EXPECT_EQ(served->headers.at("cache-control"), "public, max-age=31536000, immutable");
    EXPECT_EQ(served->headers.at("etag"), "\"" + id + "\"");
    // The quotes belong to the entity tag, so the header repeats them around the id.
    client.sendRaw("GET " + kFiles + id + " HTTP/1.1\r\nHost: x\r\nIf-None-Match: \"" + id + "\"\r\n\r\n");
    const auto current = client.readHead();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->status, 304) << "the client's copy is the file";
    client.sendRaw("HEAD " + kFiles + id + " HTTP/1.1\r\nHost: x\r\n\r\n");
    // A reply to HEAD names the file's length but carries no body, so only the head is read;
    // waiting for that many bytes would hang.
    const auto head = client.readHead();
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->headers.at("content-length"), std::to_string(file.size()));

    // The same file again is another upload: ids are drawn, never derived from the file.
    const auto again = client.post(kUpload, file);
    ASSERT_TRUE(again);
    ASSERT_EQ(again->status, 201);
    EXPECT_NE(idOf(*again), id);
    EXPECT_EQ(count("SELECT COUNT(*) FROM replays"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM players"), 0) << "an upload names no player";

    const std::string metrics = client.get("/metrics")->body;
    EXPECT_EQ(metricValue(metrics, "rallybrawl_replays_stored_total"), 2);
    EXPECT_EQ(metricValue(metrics, "rallybrawl_replay_bytes_stored_total"), static_cast<std::int64_t>(2 * file.size()));
    // The conditional GET answered with 304 sent no file and is left out of this count.
    EXPECT_EQ(metricValue(metrics, "rallybrawl_replays_served_total"), 2) << "the GET and the HEAD";
}

// Whatever comes, the service answers with the reason and stores nothing; it goes on serving.
TEST_P(Replays, WhatIsNoReplayOfThisGameIsRefusedWithItsReasonAndNothingIsStored) {
    auto server = startServer();
    ASSERT_TRUE(server->started()) << server->log();
    const std::string file = replayFile();
    // Decoding a good file and encoding it again with another version gives a well-formed replay,
    // so the version is the only ground for refusing it.
    rb::Replay newer = rb::decodeReplay(file);
    newer.simulationVersion = rb::kSimulationVersion + 1;
    struct Case {
        const char* what;
        std::string body;
        int status;
        std::string reason;
    };
    const Case cases[] = {
        {"cut short", file.substr(0, file.size() - 3), 400, "The replay is cut short."},
        {"empty", "", 400, "The replay is cut short."},
        {"garbage", std::string(300, '\x7f'), 400, "This is not a replay of this game."},
        {"another version", rb::encodeReplay(newer), 400,
         "The replay was recorded by another version of the game (simulation " +
             std::to_string(rb::kSimulationVersion + 1) + "; this game plays " + std::to_string(rb::kSimulationVersion) + ")."},
        {"bytes after the last event", file + "x", 400, "The replay is damaged: it goes on after its last event."},
        {"too large", file + std::string(64 * 1024, 'x'), 413, "a replay is at most 64 KiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has a connection of its own, so one that the server closes after a refusal
        // does not spoil the next.
        HttpTestClient client(server->port());
        const auto r = client.post(kUpload, c.body);
        ASSERT_TRUE(r) << "the reply is read before the connection closes";
        EXPECT_EQ(r->status, c.status);
        EXPECT_EQ(firstLine(r->body), c.reason);
    }
    {
        SCOPED_TRACE("too large, in chunks");
        HttpTestClient client(server->port());
        std::string chunked = "POST " + kUpload + " HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n";
        // Hex 400 is 1024, so 70 chunks make 71,680 bytes, over the 65,536 allowed. No
        // Content-Length announces this, so the size shows only as the chunks come in.
        for (int i = 0; i < 70; ++i) chunked += "400\r\n" + std::string(1024, 'x') + "\r\n";
        client.sendRaw(chunked + "0\r\n\r\n");
        const auto r = client.read();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 413);
    }
    struct Refusal {
        std::string request;
        int status;
    };
    // The wrong method gets 405 on the upload path and on a file's path alike; a POST with neither
    // a length nor chunked coding gets 411.
    const Refusal refusals[] = {
        {"GET " + kUpload + " HTTP/1.1\r\nHost: x\r\n\r\n", 405},
        {"PUT " + kUpload + " HTTP/1.1\r\nHost: x\r\nContent-Length: 1\r\n\r\nx", 405},
        {"POST " + kUpload + " HTTP/1.1\r\nHost: x\r\n\r\n", 411},
        {"POST " + kFiles + "AAAAAAAAAAAAAAAAAAAA HTTP/1.1\r\nHost: x\r\nContent-Length: 1\r\n\r\nx", 405},
    };
    for (const Refusal& c : refusals) {
        SCOPED_TRACE(c.request);
        HttpTestClient client(server->port());
        client.sendRaw(c.request);
        const auto r = client.read();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status);
    }
    EXPECT_EQ(httpGet(server->port(), "/healthz").status, 200);
    EXPECT_EQ(count("SELECT COUNT(*) FROM replays"), 0);
    HttpTestClient client(server->port());
    // Five is the number of bodies answered with 400 above. Counting the two 413 replies and the
    // four raw requests as well would make eleven.
    EXPECT_EQ(metricValue(client.get("/metrics")->body, "rallybrawl_replays_refused_total"), 5);
    EXPECT_EQ(client.post(kUpload, file)->status, 201) << "a good one after them all is stored";
}

TEST_P(Replays, AnIdNotStoredOrNotAnIdIsNotFound) {
    auto server = startServer();
    ASSERT_TRUE(server->started()) << server->log();
    HttpTestClient client(server->port());
    // The first is well formed but not stored; the dashed one has the right 20 characters in
    // length but not in kind. All get the same reply, so a client cannot tell a malformed id from
    // an unknown one.
    for (const std::string id : {"AAAAAAAAAAAAAAAAAAAA", "short", "with-a-dash-in-it-xx", "AAAAAAAAAAAAAAAAAAAA/x", "",
                                 "%41AAAAAAAAAAAAAAAAAAA"}) {
        SCOPED_TRACE(id);
        const auto r = client.get(kFiles + id);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 404);
        EXPECT_EQ(r->body, "no such replay\n");
    }
}

TEST_P(Replays, UploadsAreLimitedPerAddress) {
    // Two uploads use up the burst, and the next token is up to a minute away, so a third sent at
    // once is refused.
    auto server = startServer({"--address-replay-burst", "2", "--address-replays-per-minute", "1"});
    ASSERT_TRUE(server->started()) << server->log();
    HttpTestClient client(server->port());
    EXPECT_EQ(client.post(kUpload, replayFile())->status, 201);
    EXPECT_EQ(client.post(kUpload, replayFile())->status, 201);
    const auto refused = client.post(kUpload, replayFile());
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 429);
    EXPECT_EQ(refused->body, "too many replays, slow down\n");
    EXPECT_GT(std::stoi(refused->headers.at("retry-after")), 0);
    EXPECT_EQ(client.get(kBase + "savewin.php?statename=OHIO&party=democratic&fighttime=3&playerid=DEVICEID:p")->status,
              200)
        << "wins have limits of their own";
    // The refused upload left no row behind.
    EXPECT_EQ(count("SELECT COUNT(*) FROM replays"), 2);
}

TEST_P(Replays, ReplaysPastTheirRetentionAreNotServedAndAreDeleted) {
    auto server = startServer({"--replay-retention", "30"});
    ASSERT_TRUE(server->started()) << server->log();
    HttpTestClient client(server->port());
    const std::string oldId = idOf(*client.post(kUpload, replayFile(1)));
    const std::string newId = idOf(*client.post(kUpload, replayFile(2)));
    // With an empty id the UPDATE below would match no row, and nothing would grow old.
    ASSERT_FALSE(oldId.empty());
    // Moves the upload 31 days back instead of waiting, one day past the 30 kept. The other replay
    // keeps its time and serves as the control.
    query("UPDATE replays SET created_us = created_us - " + std::to_string(31 * kDayUs) + " WHERE id = '" + oldId + "'");
    // Age is checked when a replay is asked for, so the refusal need not wait for the next round
    // of deletion.
    EXPECT_EQ(client.get(kFiles + oldId)->status, 404) << "not served once its days are over";
    EXPECT_EQ(client.get(kFiles + newId)->status, 200);
    // Stops the first server before a second opens the same database; the new start brings on a
    // deletion round without a minute's wait.
    server.reset();
    // The retention runs at a start, then every minute.
    auto again = startServer({"--replay-retention", "30"});
    ASSERT_TRUE(again->started()) << again->log();
    // Polls, since the deletion may still be under way when the server already counts as started.
    EXPECT_TRUE(waitFor([&] { return count("SELECT COUNT(*) FROM replays") == 1; }));
    // A count of one would also fit the wrong row being deleted, so the survivor is checked by its
    // id.
    EXPECT_EQ(query("SELECT id FROM replays"), newId);
}

// Each test above runs once on SQLite and once on PostgreSQL, so the SQL written in the tests has
// to be valid in both.
INSTANTIATE_TEST_SUITE_P(Backends, Replays, testing::Values(Backend::sqlite, Backend::postgres), backendName);

}  // namespace
}  // namespace rbtest
