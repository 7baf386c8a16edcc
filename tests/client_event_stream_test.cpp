// Server-sent events on the client: the stream's text cut into events, the wait before another
// try, and the desktop's stream against a server inside the test (an older service's 404 and the
// quiet tries after it, a stream that ends and comes back with the last event id).
#include <gtest/gtest.h>

#include <optional>

#include "ClientFixture.h"
#include "HttpTestServer.h"
#include "platform/services/EventStream.h"
#include "platform/services/EventStreamParser.h"
#include "platform/services/ReconnectBackoff.h"

using rbtest::ClientEngine;
using rbtest::HttpTestServer;
using namespace std::string_literals;

namespace {

// A row is one parser's whole life: the chunks go in, then the events, the kept id and the retry
// are compared. A row may therefore expect no events and still check the id, as the one with "id:
// 7" does.
struct ParseCase {
    const char* what;
    std::vector<std::string> chunks;  // fed one after another
    std::vector<std::string> data;    // of the events they complete, in order
    std::string lastId;
    // No value means that no valid retry field was read, which is not the same as a retry of 0.
    std::optional<long long> retry;
};

// The events' data, or "BROKEN" once the parser has given up.
std::vector<std::string> parse(rb::EventStreamParser& p, const std::vector<std::string>& chunks) {
    // One vector takes the events of all chunks, because a block may begin in one chunk and end in
    // another. If a feed fails, the events gathered before it are left out and "BROKEN" alone is
    // returned.
    std::vector<rb::ServerSentEvent> events;
    for (const std::string& c : chunks)
        if (!p.feed(c, events)) return {"BROKEN"};
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.data);
    return out;
}

}  // namespace

TEST(ClientEventStreamParser, ReadsBlocksAsAnEventSourceDoes) {
    // Several rows depend on how their literals are written. The NUL row needs the s suffix, since
    // a plain literal would end at the NUL when it becomes a string. The byte order mark is a
    // literal of its own before "data", because the hex escape would otherwise take the letters
    // "da" as further digits. In the row without colons, one bare data line gives an event with
    // empty data, while two are joined by a line feed and give "\n". The row over the limit has no
    // line end at all, so the parser must count bytes before it has a whole line.
    const std::vector<ParseCase> cases = {
        {"the service's opening block", {"retry: 3172\nid: 5a0c\ndata: ALABAMA,0,0\ndata: ALASKA,12,7\n\n"},
         {"ALABAMA,0,0\nALASKA,12,7"}, "5a0c", 3172},
        {"a block split anywhere", {"da", "ta: OH", "IO,13,7\n", "\n"}, {"OHIO,13,7"}, "", std::nullopt},
        {"a block not yet ended dispatches nothing", {"data: OHIO,1,0\n"}, {}, "", std::nullopt},
        {"comments and blocks without data", {": keep-alive\n\nid: 7\n\n"}, {}, "7", std::nullopt},
        {"carriage returns end lines, alone or before a line feed", {"data: A\r\ndata: B\rdata: C\r", "\n\r\n"},
         {"A\nB\nC"}, "", std::nullopt},
        {"no space, or only the first space, is taken off", {"data:x\ndata:  y\n\n"}, {"x\n y"}, "", std::nullopt},
        {"a field without colon has an empty value", {"data\n\ndata\ndata\n\n"}, {"", "\n"}, "", std::nullopt},
        {"unknown fields and a bad retry are skipped", {"retry: 12a\nfoo: bar\nevent: tick\ndata: z\n\n"}, {"z"}, "",
         std::nullopt},
        {"an id with a NUL is ignored", {"id: 1\n\nid: a\0b\n\n"s}, {}, "1", std::nullopt},
        {"the id is kept for later events", {"id: 9\ndata: a\n\ndata: b\n\n"}, {"a", "b"}, "9", std::nullopt},
        {"an empty id clears it", {"id: 9\n\nid\n\n"}, {}, "", std::nullopt},
        {"a byte order mark at the start, even split", {"\xEF\xBB", "\xBF" "data: m\n\n"}, {"m"}, "", std::nullopt},
        {"a line over the limit breaks the stream", {std::string(rb::EventStreamParser::kMaxBlockBytes + 1, 'x')},
         {"BROKEN"}, "", std::nullopt},
    };
    for (const ParseCase& c : cases) {
        // The id and the retry outlive a block, so a parser shared between rows would carry one
        // row's values into the next.
        rb::EventStreamParser p;
        EXPECT_EQ(parse(p, c.chunks), c.data) << c.what;
        EXPECT_EQ(p.lastEventId(), c.lastId) << c.what;
        EXPECT_EQ(p.retryMilliseconds(), c.retry) << c.what;
    }
}

TEST(ClientEventStreamParser, ANewConnectionDropsTheHalfReadBlockButKeepsTheId) {
    rb::EventStreamParser p;
    // The second block lacks its blank line, so neither its data nor its id counts yet: the last
    // id below is still 4, not 5.
    EXPECT_EQ(parse(p, {"retry: 2500\nid: 4\ndata: A\n\nid: 5\ndata: half"}), std::vector<std::string>{"A"});
    // Without the restart the unfinished line "data: half" would run on into the first bytes of
    // the next connection.
    p.restart();
    EXPECT_EQ(p.lastEventId(), "4");
    EXPECT_EQ(p.retryMilliseconds(), 2500);
    // The mark's literal is split from "data" so that the hex escape ends after BF.
    EXPECT_EQ(parse(p, {"\xEF\xBB\xBF" "data: B\n\n"}), std::vector<std::string>{"B"});  // a new stream's mark
    // A block without an id leaves the earlier one in force.
    EXPECT_EQ(p.lastEventId(), "4");
}

TEST(ClientReconnectBackoff, DoublesUpToAMinuteAndStartsAgainAfterAnEvent) {
    rb::ReconnectBackoff b;
    std::vector<double> waits;
    for (int i = 0; i < 7; ++i) waits.push_back(b.failed());
    // Each call returns the wait for this failure and doubles the one after it. The sixth would be
    // 64 and is cut to 60, where it stays. Comparing doubles exactly is sound here, as these
    // values have exact binary forms.
    EXPECT_EQ(waits, (std::vector<double>{2, 4, 8, 16, 32, 60, 60}));
    b.succeeded();
    EXPECT_EQ(b.failed(), 2);
    b.setServerRetry(3.5);  // the service's own delay takes the first place
    // The new delay is set first and the success then starts the series from it, so the next
    // failures give 3.5 and 7.
    b.succeeded();
    EXPECT_EQ(b.failed(), 3.5);
    EXPECT_EQ(b.failed(), 7);
    b.setServerRetry(0);  // a server that asks for no wait still gets one
    b.succeeded();
    EXPECT_EQ(b.failed(), rb::ReconnectBackoff::kShortestServerRetrySeconds);
}

namespace {

constexpr double kQuickRetrySeconds = 0.05;  // the tests' backoff: the same doubling, sooner

struct EventStreamTest : ::testing::Test {
    // The streams are polled by the frames of a loaded scene, so a scene must be there before a
    // test opens one.
    void SetUp() override { rbtest::loadScene(c.engine, "eventStreamEmpty", [](rb::Scene&) {}); }

    std::unique_ptr<rb::EventStream> open(const std::string& file) {
        rb::EventStream::Options options;
        // The name begins the stream's log lines, which the tests compare in full or count by this
        // prefix.
        options.name = "Test stream";
        options.firstRetrySeconds = kQuickRetrySeconds;
        return rb::EventStream::open(server.base() + "/" + file, options);
    }
    // Frames until `done`, taking the stream's events; false after the deadline.
    bool runUntil(rb::EventStream& s, std::vector<std::string>& events, const std::function<bool()>& done) {
        return c.runUntil([&] {
            // The events are taken before done() is asked, so a condition on events.size() sees
            // those of the same frame.
            for (std::string& e : s.takeEvents()) events.push_back(std::move(e));
            return done();
        });
    }
    int logCount(std::string_view start) const {
        int n = 0;
        for (const auto& l : c.log.lines) n += l.starts_with(start);
        return n;
    }

    // The server stands before the client because members are built in this order and the client's
    // initializer asks for server.base(). They are destroyed in reverse, so the client goes while
    // its server still exists.
    HttpTestServer server;
    ClientEngine c{rbtest::freshDataDir("event_stream"), server.base()};
};

}  // namespace

TEST_F(EventStreamTest, AnOlderServicesNotFoundIsToldOnceAndTriedAgainQuietly) {
    server.setReply("events", {404, "Not found"});
    const auto stream = open("events");
    std::vector<std::string> events;
    // Reaching a third attempt takes two failures, with waits of about 0.05 and 0.1 seconds, so a
    // second log line would have had its chance to appear.
    ASSERT_TRUE(runUntil(*stream, events, [&] { return stream->attempts() >= 3; }));
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(stream->isOpen());
    // The whole log is compared, so a line from any later try would fail the test.
    EXPECT_EQ(c.log.lines, std::vector<std::string>{"Test stream unavailable (HTTP 404): trying again quietly"});
}

TEST_F(EventStreamTest, AnEndedStreamComesBackWithTheLastEventId) {
    // The reply ends after its one event, which ends the stream too. Its retry of 1000 ms replaces
    // the quick test delay and leaves time to change the reply below before the stream comes back.
    server.setReply("events", {200, "retry: 1000\nid: 41\ndata: OHIO,1,0\n\n", "text/event-stream"});
    const auto stream = open("events");
    std::vector<std::string> events;
    ASSERT_TRUE(runUntil(*stream, events, [&] { return events.size() >= 1; }));
    EXPECT_EQ(events, std::vector<std::string>{"OHIO,1,0"});
    EXPECT_EQ(stream->lastEventId(), "41");
    // This must be set while the stream is waiting. Otherwise the second connection would receive
    // the event with id 41 again.
    server.setReply("events", {200, "id: 42\ndata: OHIO,2,0\n\n", "text/event-stream"});
    ASSERT_TRUE(runUntil(*stream, events, [&] { return events.size() >= 2; }));  // after the service's second
    EXPECT_EQ(events.back(), "OHIO,2,0");
    const std::vector<std::string> heads = server.heads();
    // An assertion that stops the test, since heads[0] and heads[1] are read next.
    ASSERT_GE(heads.size(), 2u);
    EXPECT_NE(heads[0].find("Accept: text/event-stream\r\n"), std::string::npos);
    // The first request has no id to name, so the header is absent rather than empty. The second
    // names 41, the id of the last event completed before it was sent.
    EXPECT_EQ(heads[0].find("Last-Event-ID"), std::string::npos);
    EXPECT_NE(heads[1].find("Last-Event-ID: 41\r\n"), std::string::npos);
    EXPECT_EQ(logCount("Test stream"), 0);  // a stream that ends after its events is no failure
}

TEST_F(EventStreamTest, AReplyThatIsNoEventStreamIsAFailure) {
    server.setReply("events", {200, "data: OHIO,1,0\n\n"});  // no content type
    const auto stream = open("events");
    std::vector<std::string> events;
    ASSERT_TRUE(runUntil(*stream, events, [&] { return stream->attempts() >= 2; }));
    // The body is a well-formed block that would give an event if it were parsed, so this shows
    // that the type is checked first.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(c.log.lines, std::vector<std::string>{"Test stream unavailable (a reply of type none): trying again quietly"});
}

TEST_F(EventStreamTest, DroppingTheStreamClosesItsConnectionAtOnce) {
    int port = 0;
    const int silent = HttpTestServer::listenOnLoopback(port);  // accepts, never answers
    {
        const auto stream = rb::EventStream::open("http://127.0.0.1:" + std::to_string(port) + "/events", {});
        rbtest::runFrames(c.engine, 3);
        EXPECT_EQ(c.http->openStreams(), 1u);
    }
    // No frame runs between the end of the scope and this check, so the stream's destructor itself
    // must release the connection.
    EXPECT_EQ(c.http->openStreams(), 0u);
    ::close(silent);
}
