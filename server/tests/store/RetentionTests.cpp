// Wins kept for their retention period, then folded into daily counts per state and party; the
// standings counters keep every win, and report ids are remembered as long as the wins.
#include <ctime>

#include "support/ServerFixture.h"

namespace rbtest {
namespace {

// Follows wins through their retention: one server stores them, SQL makes most of them old, and a
// second server has to fold those into wins_daily while it runs. The results are checked both in
// the tables and in the standings reply, since the two are meant to differ for rows that never
// went through a server. A third start shows that the fold does not repeat. The servers run one
// after another on the same database, and the ageing is done while none is running.
const std::string kBase = "/webapps/games/rallybrawl/";
// A day in microseconds, the unit of created_us: 86,400 seconds times 1,000,000.
constexpr std::int64_t kDayUs = 86'400'000'000;

// An empty id leaves the parameter out, so that win has no report id to be remembered by.
std::string win(const std::string& state, const std::string& party, const std::string& reportId = "") {
    return kBase + "savewin.php?statename=" + state + "&party=" + party + "&fighttime=30&playerid=DEVICEID:p" +
           (reportId.empty() ? "" : "&reportid=" + reportId);
}

// A one-digit n gives 32 characters; a longer number would make the id longer too.
std::string reportId(int n) { return std::string(31, 'e') + std::to_string(n); }

// Uses UTC, so the expected day does not depend on the time zone of the machine. The division
// drops the fraction of a second.
std::string utcDay(std::int64_t us) {
    const std::time_t seconds = static_cast<std::time_t>(us / 1'000'000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
    return text;
}

class Retention : public ServerTest {};

TEST_P(Retention, WinsPastTheirRetentionFoldIntoDailyCountsAcrossARestart) {
    constexpr int kSeeded = 4500;  // more than one round of the fold
    {
        // The inner scope stops this server before the rows are changed underneath it.
        auto server = startServer({"--rate-limit", "off"});
        ASSERT_TRUE(server->started()) << server->log();
        HttpTestClient client(server->port());
        for (int i = 0; i < 3; ++i) ASSERT_EQ(client.get(win("OHIO", "democratic", reportId(i)))->status, 200);
        for (int i = 0; i < 2; ++i) ASSERT_EQ(client.get(win("TEXAS", "republican"))->status, 200);
        ASSERT_EQ(client.get(win("UTAH", "democratic", reportId(5)))->status, 200);
    }
    // As if the wins of OHIO and TEXAS had come 100 days ago, with some of another server's that
    // never reached the counters.
    const std::string age = " SET created_us = created_us - " + std::to_string(100 * kDayUs);
    query("UPDATE wins" + age + " WHERE state_name <> 'UTAH'");
    // The ids are aged along with their wins; only the UTAH id stays recent and must survive.
    query("UPDATE report_ids" + age + " WHERE report_id <> '" + reportId(5) + "'");
    // Read after the ageing, so the seeded rows get the time of the oldest aged win and are just
    // as far past retention.
    const std::int64_t agedUs = count("SELECT MIN(created_us) FROM wins");
    // The recursive query counts from 1 to 4500 and inserts one row for each number. Going round
    // the server leaves the counters alone, which is why IOWA later shows 0,0 in the standings but
    // 4500 in the daily counts.
    query("INSERT INTO wins (state_name, party, fight_time_s, player_id, created_us) "
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kSeeded) + ") "
          "SELECT 'IOWA', 'republican', 30, 'old', " + std::to_string(agedUs) + " FROM n");

    auto server = startServer({"--rate-limit", "off"});
    ASSERT_TRUE(server->started()) << server->log();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // One row is the end state, because only the UTAH win is still recent.
    while (count("SELECT COUNT(*) FROM wins") > 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(query("SELECT state_name FROM wins"), "UTAH") << "the recent win stays as it came";
    // SUM over no rows is NULL; COALESCE turns it into 0, as for UTAH, which has nothing folded.
    const auto daily = [&](const std::string& state) {
        return count("SELECT COALESCE(SUM(wins), 0) FROM wins_daily WHERE state_name = '" + state + "'");
    };
    EXPECT_EQ(daily("OHIO"), 3);
    // Three wins of one state and party share a single row that holds the sum.
    EXPECT_EQ(count("SELECT COUNT(*) FROM wins_daily WHERE state_name = 'OHIO' AND party = 'democratic'"), 1);
    EXPECT_EQ(daily("TEXAS"), 2);
    EXPECT_EQ(daily("IOWA"), kSeeded);
    EXPECT_EQ(daily("UTAH"), 0);
    EXPECT_EQ(query("SELECT MIN(day) FROM wins_daily"), utcDay(agedUs));
    EXPECT_EQ(query("SELECT MAX(day) FROM wins_daily"), utcDay(agedUs + 60'000'000)) << "the wins came within a minute";
    EXPECT_EQ(query("SELECT report_id FROM report_ids"), reportId(5)) << "ids are kept as long as the wins";

    HttpTestClient client(server->port());
    const std::string standings = client.get(kBase + "getstatestandings.php")->body;
    // The line breaks on both sides make each match a whole line. Democratic wins come first, then
    // republican.
    for (const char* line : {"\nOHIO,3,0\n", "\nTEXAS,0,2\n", "\nUTAH,1,0\n", "\nIOWA,0,0\n"})
        EXPECT_NE(standings.find(line), std::string::npos) << line << standings;
    EXPECT_EQ(client.get(win("UTAH", "democratic", reportId(5)))->status, 200);
    EXPECT_EQ(count("SELECT COUNT(*) FROM wins"), 1) << "a remembered id is still a repeat";

    // Stops the second server before the third starts on the same data.
    server.reset();
    auto again = startServer({"--rate-limit", "off"});
    ASSERT_TRUE(again->started()) << again->log();
    EXPECT_EQ(httpGet(again->port(), "/healthz").status, 200);
    // 3 for OHIO, 2 for TEXAS and 4500 for IOWA make 4505; a second fold of the same wins would
    // raise it.
    EXPECT_EQ(daily("OHIO") + daily("TEXAS") + daily("IOWA"), 5 + kSeeded) << "folded once, not again";
    EXPECT_EQ(count("SELECT COUNT(*) FROM wins"), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, Retention, testing::Values(Backend::sqlite, Backend::postgres), backendName);

}  // namespace
}  // namespace rbtest
