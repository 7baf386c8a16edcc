// The game's five endpoints: main paths, the standings after wins, and refused reports.
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "data/StateNames.h"
#include "support/ServerFixture.h"

namespace rbtest {
namespace {

const std::string kBase = "/webapps/games/rallybrawl/";

// The values go into the target as they are, so a caller passes them already percent-encoded.
// playerid comes last, which lets a test append further keys: win("OHIO", "democratic") + "&x=1"
// is a complete win with one extra key.
std::string win(const std::string& state, const std::string& party, const std::string& time = "37.5",
                const std::string& player = "DEVICEID:abc-123") {
    return kBase + "savewin.php?statename=" + state + "&party=" + party + "&fighttime=" + time + "&playerid=" + player;
}

// Cuts the text after each line feed and leaves the feed out: "a\nb\n" gives {"a", "b"}, and an
// empty text gives an empty list.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        out.push_back(text.substr(start, nl - start));
    // start now stands just past the last line feed. For "a\nb" it is 2 against a size of 3: the
    // expectation fails and the tail "b" is missing from the result, which is still returned.
    EXPECT_EQ(start, text.size()) << "the reply must end with a line feed";
    return out;
}

// Gives the tests below their own suite name, so that the instantiation further down can run them
// once on SQLite and once on PostgreSQL.
class Reports : public ServerTest {};

TEST_P(Reports, FreshStandingsListEveryStateInTableOrderWithZeros) {
    auto server = startServer();
    ASSERT_TRUE(server->started()) << server->log();
    const auto r = httpGet(server->port(), kBase + "getstatestandings.php");
    EXPECT_EQ(r.status, 200);
    // Compares just the ten characters of "text/plain", so a charset parameter may follow.
    EXPECT_EQ(r.headers.at("content-type").substr(0, 10), "text/plain");
    const auto got = lines(r.body);
    // Fatal, because the loop below indexes the name table by the position in the reply and must
    // not run past it.
    ASSERT_EQ(got.size(), rbdata::kStateNames.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], std::string{rbdata::kStateNames[i]} + ",0,0");
}

// Each target changes one counter, and the expected lines are the sums: OHIO gets two democratic
// wins and one republican, hence "OHIO,2,1" with the democratic count first.
TEST_P(Reports, StandingsCountEveryStoredWinDemocraticFirst) {
    auto server = startServer();
    ASSERT_TRUE(server->started()) << server->log();
    HttpTestClient client(server->port());
    // The times cover both decimal separators, an exponent, and the two ends of the allowed range,
    // 0 and 86400.
    for (const auto& target : {win("OHIO", "democratic", "37.5"), win("OHIO", "democratic", "12,25"),
                               win("OHIO", "republican", "0"), win("New-Jersey", "republican", "86400"),
                               win("NEW-HAMPAHIRE", "democratic", "1E-05")}) {
        const auto r = client.get(target);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200) << target << ": " << r->body;
        EXPECT_EQ(r->body, "OK");
    }
    // Read right after the last OK with no waiting: a server must show the wins it has
    // acknowledged itself at once.
    const auto standings = lines(client.get(kBase + "getstatestandings.php")->body);
    ASSERT_EQ(standings.size(), 50u);
    // stateIndex gives a state's place in the name table, which is also its line in the reply. The
    // size check above keeps these lookups in range.
    EXPECT_EQ(standings[rbdata::stateIndex("OHIO")], "OHIO,2,1");
    EXPECT_EQ(standings[rbdata::stateIndex("New-Jersey")], "New-Jersey,0,1");
    EXPECT_EQ(standings[rbdata::stateIndex("NEW-HAMPAHIRE")], "NEW-HAMPAHIRE,1,0");
    EXPECT_EQ(standings[0], "ALABAMA,0,0");
    EXPECT_EQ(count("SELECT COUNT(*) FROM wins"), 5);
    // The time was sent as "12,25", so the comma has become a decimal point. 12.25 has an exact
    // binary form, which makes the equality in SQL reliable. The DEVICEID: prefix is not part of
    // the stored identifier.
    EXPECT_EQ(query("SELECT player_id FROM wins WHERE fight_time_s = 12.25"), "abc-123");
}

// Wins of one batch travel together as lists; no identifier may split, merge or change there.
TEST_P(Reports, PlayerIdentifiersOfWinsAreStoredVerbatimWhateverTheirCharacters) {
    auto server = startServer();
    ASSERT_TRUE(server->started()) << server->log();
    HttpTestClient client(server->port());
    // Each pair holds the encoded form that is sent and the bytes expected in the table. Quotes,
    // backslashes, braces, commas and the word NULL all have a meaning inside a PostgreSQL array
    // literal, so a list built without proper quoting would break on them. A plus sign arrives as
    // a space.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a%22b%5Cc", "a\"b\\c"}, {"%7Bx%2Cy%7D", "{x,y}"}, {"NULL", "NULL"},
        {"two+words", "two words"}, {"%C3%A9%22%22", "\xc3\xa9\"\""}, {"%5C", "\\"}};
    for (const auto& [sent, stored] : cases) {
        const auto r = client.get(win("IOWA", "republican", "1", "DEVICEID:" + sent));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200) << sent << ": " << r->body;
    }
    // The total and the lookups below work together: six rows, with each identifier found exactly
    // once, leave no room for one that was split, merged or altered.
    EXPECT_EQ(count("SELECT COUNT(*) FROM wins"), static_cast<std::int64_t>(cases.size()));
    // The identifier is pasted straight into the SQL text, which works because none of the cases
    // contains a single quote. A new case with one would need it doubled here.
    for (const auto& [sent, stored] : cases)
        EXPECT_EQ(count("SELECT COUNT(*) FROM wins WHERE player_id = '" + stored + "'"), 1) << sent;
    EXPECT_EQ(lines(client.get(kBase + "getstatestandings.php")->body)[rbdata::stateIndex("IOWA")], "IOWA,0,6");
}

// The steps build on each other: the player dev/1 is registered, gets a token, is registered
// again, and then reports two starts. Changing their order changes what the queries should find.
TEST_P(Reports, PlayerReportsAreStoredWithValuesDecodedAsTheGameEscapesThem) {
    auto server = startServer();
    ASSERT_TRUE(server->started()) << server->log();
    HttpTestClient client(server->port());
    // Mixes the escapes on purpose: hex digits in lower and upper case, a plus sign for a space,
    // and %26 for an ampersand that belongs to the name. If the query were decoded before being
    // split at its ampersands, the device name would end after "Tom ".
    const auto reg = client.get(kBase + "saveuserinfo.php?pushtoken=&uniqueplayerid=dev%2f1&devicemodel=Pixel+7&devicename=Tom+%26+Ann%C3%a9");
    ASSERT_TRUE(reg);
    EXPECT_EQ(reg->status, 200) << reg->body;
    EXPECT_EQ(reg->body, "OK");
    EXPECT_EQ(query("SELECT device_name FROM players WHERE player_id = 'dev/1'"), "Tom & Ann\xc3\xa9");
    EXPECT_EQ(query("SELECT device_model FROM players WHERE player_id = 'dev/1'"), "Pixel 7");

    EXPECT_EQ(client.get(kBase + "updatepushtoken.php?pushtoken=tok%3aA&uniqueplayerid=dev%2f1")->status, 200);
    EXPECT_EQ(query("SELECT push_token FROM players WHERE player_id = 'dev/1'"), "tok:A");
    // A later registration (it never carries the token) and an upload before any token arrived
    // must not wipe the stored token.
    EXPECT_EQ(client.get(kBase + "saveuserinfo.php?pushtoken=&uniqueplayerid=dev%2f1&devicemodel=M&devicename=N")->status, 200);
    EXPECT_EQ(client.get(kBase + "updatepushtoken.php?pushtoken=&uniqueplayerid=dev%2f1")->status, 200);
    EXPECT_EQ(query("SELECT push_token FROM players WHERE player_id = 'dev/1'"), "tok:A");

    // This player has never registered, so the token upload itself has to create the row.
    EXPECT_EQ(client.get(kBase + "updatepushtoken.php?pushtoken=t2&uniqueplayerid=newcomer")->status, 200);
    EXPECT_EQ(query("SELECT push_token FROM players WHERE player_id = 'newcomer'"), "t2");

    // The same request twice must give two rows: app starts are counted one by one and not merged
    // by player.
    EXPECT_EQ(client.get(kBase + "reportappstarted.php?uniqueplayerid=dev%2f1")->status, 200);
    EXPECT_EQ(client.get(kBase + "reportappstarted.php?uniqueplayerid=dev%2f1")->status, 200);
    EXPECT_EQ(count("SELECT COUNT(*) FROM app_starts WHERE player_id = 'dev/1'"), 2);
}

// A request target and the text that its refusal must contain. The reason is looked up as a
// substring, so it can be a bare key name or a longer phrase.
struct BadReport {
    std::string target;
    std::string reason;  // expected part of the one-line reply
};

// All cases go through one server and one connection, and the tables are counted once at the end,
// so a single refused report that was stored anyway makes a count differ from zero.
TEST_P(Reports, InvalidReportsGet400WithAOneLineReasonAndStoreNothing) {
    // Lengths around the limits: 256 bytes is the longest identifier allowed and 257 the first one
    // refused. A device name may have 128 bytes, so 129 is one too many.
    const std::string id256(256, 'i');
    const std::string id257(257, 'i');
    const std::string name129(129, 'n');
    // A few cases are subtler than they look. "-0" is refused although it equals zero, and 1e400
    // is beyond the range of a double. Both "+3" and "%203" reach the check as a 3 after a space.
    // The malformed report ids are 31 digits, 33 digits, then 32 characters with a g or a minus
    // sign among them, and an empty one. In the last case both ids are too short, yet the
    // duplicate key is what gets reported.
    const std::vector<BadReport> cases = {
        {win("Ohio", "democratic"), "statename"},
        {win("ATLANTIS", "democratic"), "statename"},
        {win("OHIO%20", "democratic"), "statename"},
        {win("OHIO", "Democratic"), "party"},
        {win("OHIO", "green"), "party"},
        {win("OHIO", "democratic", "-1"), "fighttime"},
        {win("OHIO", "democratic", "-0"), "fighttime"},
        {win("OHIO", "democratic", "-0.0"), "fighttime"},
        {win("OHIO", "democratic", "86400.5"), "fighttime"},
        {win("OHIO", "democratic", "nan"), "fighttime"},
        {win("OHIO", "democratic", "inf"), "fighttime"},
        {win("OHIO", "democratic", "1e400"), "fighttime"},
        {win("OHIO", "democratic", "12.5.3"), "fighttime"},
        {win("OHIO", "democratic", "+3"), "fighttime"},
        {win("OHIO", "democratic", "%203"), "fighttime"},
        {win("OHIO", "democratic", "37.5", "abc"), "playerid"},
        {win("OHIO", "democratic", "37.5", "DEVICEID:"), "playerid"},
        {win("OHIO", "democratic", "37.5", "DEVICEID:" + id257), "playerid"},
        {kBase + "savewin.php?statename=OHIO&party=democratic&fighttime=3", "missing query key playerid"},
        {win("OHIO", "democratic") + "&party=republican", "duplicate query key party"},
        {win("OHIO", "democratic") + "&x=1", "unknown query key"},
        {win("OHIO", "democratic", "37.5", "DEVICEID:a%zz"), "escape"},
        {win("OHIO", "democratic", "37.5", "DEVICEID:a%4"), "escape"},
        {kBase + "reportappstarted.php?uniqueplayerid=", "uniqueplayerid is empty"},
        {kBase + "reportappstarted.php", "missing query key uniqueplayerid"},
        {kBase + "reportappstarted.php?uniqueplayerid=" + id257, "longer than 256"},
        {kBase + "reportappstarted.php?uniqueplayerid=%ff%fe", "UTF-8"},
        {kBase + "reportappstarted.php?uniqueplayerid=a%00b", "NUL"},
        {kBase + "updatepushtoken.php?pushtoken=" + id257 + "&uniqueplayerid=p", "pushtoken"},
        {kBase + "saveuserinfo.php?pushtoken=&uniqueplayerid=p&devicemodel=m&devicename=" + name129, "devicename"},
        {kBase + "saveuserinfo.php?pushtoken=&uniqueplayerid=p&devicemodel=m", "missing query key devicename"},
        {win("OHIO", "democratic") + "&reportid=0123456789abcdef0123456789abcde", "reportid"},
        {win("OHIO", "democratic") + "&reportid=0123456789abcdef0123456789abcdef0", "reportid"},
        {win("OHIO", "democratic") + "&reportid=0123456789abcdef0123456789abcdeg", "reportid"},
        {win("OHIO", "democratic") + "&reportid=0123456789abcdef-123456789abcdef", "reportid"},
        {win("OHIO", "democratic") + "&reportid=", "reportid"},
        {win("OHIO", "democratic") + "&reportid=1&reportid=2", "duplicate query key reportid"},
    };
    // With the limiter on, this many requests in a row from one client could be answered with
    // something other than the 400 under test.
    auto server = startServer({"--rate-limit", "off"});
    ASSERT_TRUE(server->started()) << server->log();
    HttpTestClient client(server->port());
    for (const BadReport& c : cases) {
        const auto r = client.get(c.target);
        ASSERT_TRUE(r) << c.target;
        EXPECT_EQ(r->status, 400) << c.target.substr(0, 200);
        EXPECT_NE(r->body.find(c.reason), std::string::npos) << c.target.substr(0, 200) << " -> " << r->body;
        // The first line feed has to be the last byte. For an empty body both sides would be npos
        // and compare equal, which the search for the reason just above rules out.
        EXPECT_EQ(r->body.find('\n'), r->body.size() - 1) << "one line: " << r->body;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM wins"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM players"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM app_starts"), 0);
    // Counter rows appear with stored wins. The zeros in fresh standings do not need any rows
    // here.
    EXPECT_EQ(count("SELECT COUNT(*) FROM state_counters"), 0);
    // The bounds themselves are allowed.
    EXPECT_EQ(client.get(kBase + "reportappstarted.php?uniqueplayerid=" + id256)->status, 200);
    // With its nine-character prefix this playerid is 265 bytes long, the most that is accepted.
    EXPECT_EQ(client.get(win("OHIO", "democratic", "37.5", "DEVICEID:" + id256))->status, 200);
}

// The game sends a report again when it got no answer: under the same report id it is answered
// as the first was and stored once, whatever the case of its digits and whatever it says.
TEST_P(Reports, AWinSentAgainUnderItsReportIdIsAnsweredAndStoredOnce) {
    // Mixed case on purpose: the second request below sends the same digits with the cases
    // swapped.
    const std::string id = "0123456789abcdef0123456789ABCDEF";
    auto server = startServer();
    ASSERT_TRUE(server->started()) << server->log();
    HttpTestClient client(server->port());
    // Four of these six are stored. The first is new, the second and third repeat its id, the
    // fourth has an id of its own, and the last two carry no id, so they count as separate wins
    // although they are identical.
    const std::vector<std::string> sent = {
        win("OHIO", "democratic") + "&reportid=" + id,
        win("OHIO", "democratic") + "&reportid=0123456789ABCDEF0123456789abcdef",
        win("TEXAS", "republican") + "&reportid=" + id,
        win("OHIO", "democratic") + "&reportid=ffffffffffffffffffffffffffffffff",
        win("OHIO", "democratic"),
        win("OHIO", "democratic"),
    };
    for (const auto& target : sent) {
        const auto r = client.get(target);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200) << target;
        EXPECT_EQ(r->body, "OK") << target;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM wins"), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM report_ids"), 2);
    // The ids are stored in lower case. "0" sorts before "f", so MIN picks the first id and not
    // the one made of f digits.
    EXPECT_EQ(query("SELECT MIN(report_id) FROM report_ids"), "0123456789abcdef0123456789abcdef");
    const auto standings = lines(client.get(kBase + "getstatestandings.php")->body);
    EXPECT_EQ(standings[rbdata::stateIndex("OHIO")], "OHIO,4,0");
    // The TEXAS win came under an id already used for OHIO. It was answered OK but must leave no
    // trace in the counters.
    EXPECT_EQ(standings[rbdata::stateIndex("TEXAS")], "TEXAS,0,0");
    // The line feeds on both sides pin the whole line, so a value such as 20 would not match. The
    // two repeats are the second and third requests.
    EXPECT_NE(client.get("/metrics")->body.find("\nrallybrawl_repeated_reports_total 2\n"), std::string::npos);
    // The first server has to be let go before the next one starts, otherwise two would run side
    // by side and this would not be a restart.
    server.reset();
    auto restarted = startServer();
    ASSERT_TRUE(restarted->started()) << restarted->log();
    // The new process has not seen this id itself, so it can recognise the report only through the
    // database.
    EXPECT_EQ(httpGet(restarted->port(), sent[0]).status, 200);
    EXPECT_EQ(count("SELECT COUNT(*) FROM wins"), 4) << "the ids outlive a restart";
}

// Many copies of one report at once, on several connections: they meet in one batch (or in
// batches committing side by side) and still only one is stored.
TEST_P(Reports, CopiesOfOneReportSentAtOnceAreStoredOnce) {
    // Together 16 x 8 x 5 = 640 requests, of which 5 may be stored.
    constexpr int kClients = 16;
    constexpr int kCopies = 8;  // pipelined on each connection
    // Must not exceed 10: the report id is 31 letters a followed by n, and a two-digit n would
    // make 33 characters, which the server refuses.
    constexpr int kReports = 5;
    auto server = startServer({"--rate-limit", "off", "--access-log", "off"});
    ASSERT_TRUE(server->started()) << server->log();
    std::atomic<int> answered{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&] {
            // Each thread opens a connection of its own, so the copies reach the server over 16
            // connections in parallel.
            HttpTestClient client(server->port());
            std::string copies;
            for (int n = 0; n < kReports; ++n)
                for (int i = 0; i < kCopies; ++i)
                    copies += "GET " + win("IOWA", "republican", "9") + "&reportid=" + std::string(31, 'a') +
                              std::to_string(n) + " HTTP/1.1\r\nHost: x\r\n\r\n";
            // All 40 requests of this client go out before the first answer is read. Waiting for
            // each answer in turn would keep the copies apart and hardly ever put two of them into
            // one batch.
            client.sendRaw(copies);
            // One read for each request sent. A missing answer or another status adds 0, so the
            // total checked below reveals it.
            for (int i = 0; i < kReports * kCopies; ++i) {
                const auto r = client.read();
                answered += r && r->status == 200;
            }
        });
    for (auto& t : clients) t.join();
    // The repeats must be answered 200 as well: a client cannot tell whether its copy was the one
    // stored.
    EXPECT_EQ(answered.load(), kClients * kReports * kCopies);
    EXPECT_EQ(count("SELECT COUNT(*) FROM wins"), kReports);
    EXPECT_EQ(lines(httpGet(server->port(), kBase + "getstatestandings.php").body)[rbdata::stateIndex("IOWA")],
              "IOWA,0," + std::to_string(kReports));
}

TEST_P(Reports, CountersBeyondWhatTheGameReadsAreShownAsItsLargestValue) {
    {
        // This server runs just long enough to store one win, because the UPDATE below needs an
        // existing TEXAS row to change.
        auto server = startServer();
        ASSERT_TRUE(server->started()) << server->log();
        ASSERT_EQ(httpGet(server->port(), win("TEXAS", "republican")).status, 200);
    }
    // Done between the two servers, so the second one finds the large value in the database when
    // it starts.
    query("UPDATE state_counters SET republican = 5000000000, democratic = 7 WHERE state_name = 'TEXAS'");
    auto server = startServer();
    ASSERT_TRUE(server->started()) << server->log();
    const auto standings = lines(httpGet(server->port(), kBase + "getstatestandings.php").body);
    // 5000000000 does not fit a signed 32-bit integer, so the largest such value, 2147483647, is
    // shown. Plain truncation would give 705032704. The 7 beside it passes unchanged.
    EXPECT_EQ(standings[rbdata::stateIndex("TEXAS")], "TEXAS,7,2147483647");
}

INSTANTIATE_TEST_SUITE_P(Backends, Reports, testing::Values(Backend::sqlite, Backend::postgres), backendName);

}  // namespace
}  // namespace rbtest

namespace rbtest {
namespace {

// Tests with several servers on one database, which is why the instantiation below names
// PostgreSQL alone.
class SharedDatabase : public ServerTest {};

// Several servers may share one PostgreSQL: a win stored by one shows in the other's standings
// within about a second, and the counter rows they write are summed.
TEST_P(SharedDatabase, AWinStoredByOneServerShowsOnAnotherWithinASecond) {
    // Both servers are up before the first win is sent, so neither can have picked it up while
    // starting.
    auto first = startServer();
    auto second = startServer();
    ASSERT_TRUE(first->started() && second->started()) << first->log() << second->log();
    const std::string base = "/webapps/games/rallybrawl/";
    // One win through each server: the expected line "IDAHO,0,2" needs both, while a server that
    // knew just its own would show "IDAHO,0,1".
    for (auto* server : {first.get(), second.get()})
        ASSERT_EQ(httpGet(server->port(), base + "savewin.php?statename=IDAHO&party=republican&fighttime=20&playerid=DEVICEID:s").status, 200);
    // The limit is three seconds although the win should show after about one, which leaves room
    // for a slow machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    std::string body;
    while (std::chrono::steady_clock::now() < deadline) {
        body = httpGet(first->port(), base + "getstatestandings.php").body;
        // The leading line feed ties the match to the start of a line. It works because IDAHO is
        // not the first state in the table.
        if (body.find("\nIDAHO,0,2\n") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_NE(body.find("\nIDAHO,0,2\n"), std::string::npos) << body;
}

// Three servers behind one balancer: started together on a fresh database (they migrate it once),
// wins spread over all three, and every acknowledged win in each one's standings within the
// documented bound of the standings cache.
TEST_P(SharedDatabase, ThreeServersShowEveryAcknowledgedWinWithinTheStalenessBound) {
    constexpr auto kStalenessBound = std::chrono::seconds(2);
    constexpr int kServers = 3;
    constexpr int kClients = 6;
    constexpr int kWinsPerClient = 300;
    const std::vector<std::string> states = {"OHIO", "TEXAS", "UTAH", "Rhode-Island"};
    // Sized up front: each starting thread fills its own slot, so they need no lock as long as the
    // vector does not grow.
    std::vector<std::unique_ptr<ServerProcess>> servers(kServers);
    {
        std::vector<std::thread> starting;
        // i is captured by value, since the loop goes on changing it while the threads run.
        for (int i = 0; i < kServers; ++i)
            starting.emplace_back([&, i] { servers[i] = startServer({"--rate-limit", "off", "--access-log", "off"}); });
        for (auto& t : starting) t.join();
    }
    for (const auto& s : servers) ASSERT_TRUE(s->started()) << s->log();
    // All three servers found an empty database at about the same time, and still the migration
    // must be recorded once.
    EXPECT_EQ(query("SELECT COUNT(*) FROM schema_version"), "1");

    // Guards expected, which all client threads update.
    std::mutex mutex;
    std::map<std::string, std::pair<int, int>> expected;  // state: democratic, republican acknowledged
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&, c] {
            // Every client keeps one connection to each server and takes the servers in turn.
            std::vector<std::unique_ptr<HttpTestClient>> to;
            for (const auto& s : servers) to.push_back(std::make_unique<HttpTestClient>(s->port()));
            for (int n = 0; n < kWinsPerClient; ++n) {
                const std::string& state = states[static_cast<std::size_t>(n + c) % states.size()];
                // The party changes after every four wins, while the state moves on with each win.
                // So every state gets both parties from each client: with c = 0, OHIO is
                // democratic at n = 0 and republican at n = 4.
                const bool democratic = (n / 4) % 2 == 0;
                // Three servers against four states: as the two cycles have no common factor, each
                // state reaches each server.
                const auto r = to[static_cast<std::size_t>(n) % to.size()]->get(
                    win(state, democratic ? "democratic" : "republican", "30", "DEVICEID:c" + std::to_string(c)));
                ASSERT_TRUE(r);
                ASSERT_EQ(r->status, 200) << r->body;
                // Counted after the 200 has been checked, so expected holds acknowledged wins and
                // nothing else.
                std::lock_guard lock(mutex);
                (democratic ? expected[state].first : expected[state].second) += 1;
            }
        });
    for (auto& t : clients) t.join();
    // Taken after all clients have joined, so expected is final and can be read below without the
    // lock.
    const auto lastAcknowledged = std::chrono::steady_clock::now();

    // The bound runs from the same instant for all servers; moving on to the next one does not
    // restart it.
    for (std::size_t i = 0; i < servers.size(); ++i) {
        bool agrees = false;
        std::vector<std::string> shown;
        while (!agrees && std::chrono::steady_clock::now() - lastAcknowledged < kStalenessBound) {
            shown = lines(httpGet(servers[i]->port(), kBase + "getstatestandings.php").body);
            agrees = true;
            // One differing state is enough to poll again. The lines are compared whole, so a win
            // counted twice fails just like a missing one.
            for (const auto& [state, counts] : expected)
                agrees = agrees && shown[static_cast<std::size_t>(rbdata::stateIndex(state))] ==
                                       state + "," + std::to_string(counts.first) + "," + std::to_string(counts.second);
            if (!agrees) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_TRUE(agrees) << "server " << i << " shows OHIO as " << shown[rbdata::stateIndex("OHIO")];
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - lastAcknowledged);
        std::printf("server %zu showed every acknowledged win %lld ms after the last one\n", i, static_cast<long long>(ms.count()));
    }
    // 6 clients x 300 wins = 1800 rows.
    EXPECT_EQ(count("SELECT COUNT(*) FROM wins"), kClients * kWinsPerClient);
}

// The same reports sent to two servers at once are stored once: the second server waits for the
// first one's id and then finds it.
TEST_P(SharedDatabase, CopiesOfOneReportSentToTwoServersAtOnceAreStoredOnce) {
    constexpr int kReports = 20;
    constexpr int kClientsPerServer = 4;
    std::vector<std::unique_ptr<ServerProcess>> servers;
    for (int i = 0; i < 2; ++i) servers.push_back(startServer({"--rate-limit", "off", "--access-log", "off"}));
    for (const auto& s : servers) ASSERT_TRUE(s->started()) << s->log();
    std::atomic<int> answered{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < 2 * kClientsPerServer; ++c)
        clients.emplace_back([&, c] {
            // Even clients talk to the first server and odd ones to the second, so each report is
            // sent four times to both.
            HttpTestClient client(servers[static_cast<std::size_t>(c % 2)]->port());
            std::string copies;
            for (int n = 0; n < kReports; ++n) {
                // 32 hex digits and the terminating NUL. Padding with zeros gives every n a valid
                // id: n = 19 ends in 13.
                char id[33];
                std::snprintf(id, sizeof id, "%032x", n);
                copies += "GET " + win("MAINE", "democratic", "12") + "&reportid=" + id + " HTTP/1.1\r\nHost: x\r\n\r\n";
            }
            client.sendRaw(copies);
            for (int n = 0; n < kReports; ++n) {
                const auto r = client.read();
                answered += r && r->status == 200;
            }
        });
    for (auto& t : clients) t.join();
    // 2 servers x 4 clients x 20 reports = 160 answers, for 20 stored rows.
    EXPECT_EQ(answered.load(), 2 * kClientsPerServer * kReports);
    EXPECT_EQ(count("SELECT COUNT(*) FROM wins"), kReports);
    // A state's count may be spread over several shard rows, so the rows have to be summed.
    EXPECT_EQ(count("SELECT SUM(democratic) FROM state_counters WHERE state_name = 'MAINE'"), kReports);
}

// Each database connection of every server claims a counter shard of its own while it lives, so
// no two writers ever wait on the same counter rows.
TEST_P(SharedDatabase, EveryConnectionOfEveryServerWritesACounterShardOfItsOwn) {
    // Counts the shards claimed at this moment, each being an advisory lock with the shard number
    // as its second key. pg_locks covers the whole PostgreSQL instance, hence the filter on the
    // current database. DISTINCT makes a shard held twice count once, so sharing would lower the
    // result.
    const std::string claims = "SELECT COUNT(DISTINCT objid) FROM pg_locks WHERE locktype = 'advisory' AND classid = " +
                               std::to_string(0x52425348) + " AND objid BETWEEN 16 AND 1039 AND database = (SELECT oid FROM pg_database WHERE datname = current_database())";
    auto first = startServer();
    auto second = startServer();
    ASSERT_TRUE(first->started() && second->started()) << first->log() << second->log();
    EXPECT_EQ(count(claims), 4);
    std::vector<std::thread> clients;
    for (int c = 0; c < 12; ++c)
        clients.emplace_back([&, c] {
            // Odd clients use the first server and even ones the second, so both write to the same
            // state at the same time.
            HttpTestClient client((c % 2 ? first : second)->port());
            std::string wins;
            for (int n = 0; n < 50; ++n)
                wins += "GET " + win("VERMONT", "republican", "5", "DEVICEID:c" + std::to_string(c)) + " HTTP/1.1\r\nHost: x\r\n\r\n";
            client.sendRaw(wins);
            // The answers are read but not judged; the check below compares the counters with the
            // rows really stored.
            for (int n = 0; n < 50; ++n) client.read();
        });
    for (auto& t : clients) t.join();
    // Claimed shards start at 16, so a row below that would come from a writer without a claim.
    EXPECT_EQ(count("SELECT COUNT(*) FROM state_counters WHERE state_name = 'VERMONT' AND shard < 16"), 0);
    EXPECT_EQ(count("SELECT SUM(republican) FROM state_counters WHERE state_name = 'VERMONT'"), count("SELECT COUNT(*) FROM wins"));
    // SIGKILL leaves the server no chance to release anything. PostgreSQL drops session advisory
    // locks itself when the connection ends.
    first->signal(SIGKILL);
    first->waitForExit();
    auto third = startServer();
    ASSERT_TRUE(third->started()) << third->log();
    // Two servers are alive again, the second and the third, so the number is back at 4. Claims
    // left over from the killed one would push it higher.
    EXPECT_EQ(count(claims), 4) << "a server that died gave its shards back";
}

INSTANTIATE_TEST_SUITE_P(Backends, SharedDatabase, testing::Values(Backend::postgres), backendName);

}  // namespace
}  // namespace rbtest
