// The web-service protocol's pure pieces: escaping, URLs, finishing lines, the standings parse.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <memory>

#include "data/StateNames.h"
#include "data/WebServiceProtocol.h"

using namespace rbdata;

namespace {

// The escaping rule, written independently of the code: letters, digits and - . _ ~ * ( ) stay,
// the space becomes "+", everything else "%" and two lower-case hex digits.
std::string expectedEscape(unsigned char b) {
    // The parameter is an unsigned char because isalnum is undefined for negative values, which a
    // plain char above 127 may have. In the default C locale those bytes are not letters, so they
    // fall through to the percent form.
    if (std::isalnum(b) || std::string_view("-._~*()").find(static_cast<char>(b)) != std::string_view::npos)
        return std::string(1, static_cast<char>(b));
    if (b == ' ') return "+";
    // Room for the percent sign, two digits and the closing NUL.
    char buf[4];
    // The first two percent signs print one, and the digits are padded with a zero: byte 10
    // becomes "%0a".
    std::snprintf(buf, sizeof buf, "%%%02x", b);
    return buf;
}

std::array<std::shared_ptr<State>, kStateCount> freshTable() {
    std::array<std::shared_ptr<State>, kStateCount> t;
    for (std::size_t i = 0; i < t.size(); ++i) {
        // Each slot needs a State of its own, since the parse writes its counts through these
        // pointers.
        t[i] = std::make_shared<State>();
        t[i]->name = std::string(kStateNames[i]);
    }
    return t;
}

// Places in kStateNames counted from 0. They must follow any change to that table's order, or the
// tests would read another state's counts.
constexpr std::size_t kOhio = 33;
constexpr std::size_t kTexas = 41;

}  // namespace

TEST(ClientEscape, ExamplesOfTheProtocol) {
    // Escaping goes by bytes, not characters: the accented letter is two bytes in UTF-8 and
    // becomes "%c3%a9".
    const std::pair<std::string, std::string> cases[] = {
        {"a b/c", "a+b%2fc"}, {"100%", "100%25"}, {"Tom & Ann", "Tom+%26+Ann"}, {"", ""},
        {"caf\xc3\xa9", "caf%c3%a9"}, {"-._~*()", "-._~*()"}, {"a=b?c#d", "a%3db%3fc%23d"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(escapeValue(in), out) << in;
    // A missing value gives the same empty text as an empty one.
    EXPECT_EQ(escapeOptional(std::nullopt), "");
    EXPECT_EQ(escapeOptional(std::string("x y")), "x+y");
}

TEST(ClientEscape, EveryByte) {
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop.
    for (int b = 0; b < 256; ++b) {
        // Built from a count and a character, so that byte 0 is a string of length one and not an
        // empty one.
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(escapeValue(one), expectedEscape(static_cast<unsigned char>(b))) << "byte " << b;
    }
}

TEST(ClientUrls, FiveRequests) {
    const std::string base = "http://h:1";
    // Only the values are escaped. The push token is not known at registration, yet its key is
    // sent with an empty value.
    EXPECT_EQ(registrationUrl(base, {"id 1", "Model/X", "Tom & Ann"}),
              "http://h:1/webapps/games/rallybrawl/saveuserinfo.php?pushtoken=&uniqueplayerid=id+1"
              "&devicemodel=Model%2fX&devicename=Tom+%26+Ann");
    EXPECT_EQ(pushTokenUrl(base, std::nullopt, "abc"),
              "http://h:1/webapps/games/rallybrawl/updatepushtoken.php?pushtoken=&uniqueplayerid=abc");
    EXPECT_EQ(pushTokenUrl(base, std::string("t:1"), "abc"),
              "http://h:1/webapps/games/rallybrawl/updatepushtoken.php?pushtoken=t%3a1&uniqueplayerid=abc");
    EXPECT_EQ(startReportUrl(base, "abc"), "http://h:1/webapps/games/rallybrawl/reportappstarted.php?uniqueplayerid=abc");
    // The colon after DEVICEID is part of the fixed text and stays as it is, while a colon inside
    // a value, as in the push token above, becomes "%3a".
    EXPECT_EQ(winReportUrl(base, "OHIO", "democratic", "37.5", "abc"),
              "http://h:1/webapps/games/rallybrawl/savewin.php?statename=OHIO&party=democratic&fighttime=37.5"
              "&playerid=DEVICEID:abc");
    EXPECT_EQ(standingsUrl(base), "http://h:1/webapps/games/rallybrawl/getstatestandings.php");
}

TEST(ClientUrls, FinishingLinesUseTheTail) {
    const std::string url = "http://h/webapps/games/rallybrawl/savewin.php?statename=OHIO&party=x";
    // The tail starts after the last slash of the path and keeps the query, so the line names the
    // request without its host.
    EXPECT_EQ(transportErrorLine(url, "Couldn't connect"), "savewin.php?statename=OHIO&party=x: Error: Couldn't connect");
    EXPECT_EQ(receivedLine(url, "ok"), "savewin.php?statename=OHIO&party=x:\nReceived: ok");
}

TEST(ClientCounter, IntegerParse) {
    // Spaces around the number and one sign are accepted, but the rest must be digits that fit 32
    // bits. The smallest value is written as a subtraction because 2147483648 by itself does not
    // fit an int.
    const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
        {"12", 12}, {" -7 ", -7}, {"+3", 3}, {"7\r", 7}, {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1}, {"2147483648", std::nullopt}, {"", std::nullopt}, {"-", std::nullopt},
        {"1 2", std::nullopt}, {"abc", std::nullopt}, {"0x10", std::nullopt}, {"99999999999999999999", std::nullopt},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(parseCounter(in), out) << '"' << in << '"';
}

TEST(ClientStandings, Cases) {
    struct Case {
        const char* body;
        bool complete;
        int ohioDem, ohioRep;
    };
    // Empty fields are skipped, so "OHIO,,12,7" reads like "OHIO,12,7", but a line of nothing but
    // commas stops the parse. An unknown name passes over its line without reading the counts,
    // which is why "XYZ,abc" is complete. A repeated state takes the later counts and does not add
    // them up. Counts are stored as they are read: "OHIO,5" leaves 5 and 0 before it stops, while
    // "OHIO,x,5" stores nothing.
    const Case cases[] = {
        {"OHIO,12,7", true, 12, 7},
        {"OHIO,12,7\r\nTEXAS,3,9\r\n", true, 12, 7},
        {"OHIO,,12,7", true, 12, 7},
        {",OHIO,12,7,", true, 12, 7},
        {"\n\nOHIO,12,7\n\n", true, 12, 7},
        {"OHIO,12,7,99,x", true, 12, 7},
        {"Ohio,1,2", true, 0, 0},
        {"XYZ,abc", true, 0, 0},
        {"<html>error</html>", true, 0, 0},
        {"OHIO,1,2\nOHIO,5,6", true, 5, 6},
        {"OHIO,5", false, 5, 0},
        {"OHIO,5,x", false, 5, 0},
        {"OHIO,x,5", false, 0, 0},
        {"OHIO,1,2\n,,,\nTEXAS,3,4", false, 1, 2},
    };
    for (const Case& c : cases) {
        // A new table for each case, as counts left by an earlier one would pass for a result of
        // this one.
        auto table = freshTable();
        const StandingsOutcome out = applyStandings(c.body, table);
        EXPECT_EQ(out.complete, c.complete) << c.body;
        // The error text is empty exactly when the parse was complete.
        EXPECT_EQ(out.error.empty(), c.complete) << c.body;
        EXPECT_EQ(table[kOhio]->democraticCount, c.ohioDem) << c.body;
        EXPECT_EQ(table[kOhio]->republicanCount, c.ohioRep) << c.body;
    }
}

TEST(ClientStandings, StopKeepsEarlierLinesAndSkipsLaterOnes) {
    auto table = freshTable();
    // The second line lacks a count and stops the parse. Had it gone on, the last line would have
    // replaced 3 and 9 with 1 and 1.
    applyStandings("TEXAS,3,9\nOHIO,5\nTEXAS,1,1", table);
    EXPECT_EQ(table[kTexas]->democraticCount, 3);
    EXPECT_EQ(table[kTexas]->republicanCount, 9);
}
