// Every report's values checked before anything is stored: the keys, their lengths, UTF-8, the
// state names, the parties, fight times and report ids; a refusal never repeats the value.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "service/RequestValidator.h"

namespace {

using namespace rbserver;

using Pairs = std::vector<QueryParam>;

// The four keys a win must have, with values as they are after decoding. Tests append to the list
// to add an optional, repeated or unknown key.
Pairs win(const std::string& state, const std::string& party, const std::string& time, const std::string& player) {
    return {{"statename", state}, {"party", party}, {"fighttime", time}, {"playerid", player}};
}

// Returns the reason of a refusal, or an empty string if the report was accepted. Since the
// expected reasons are not empty, a bad report that gets through fails the comparison.
std::string refusal(ReportKind kind, const Pairs& pairs) {
    const auto result = validateReport(kind, pairs);
    const auto* r = std::get_if<Rejection>(&result);
    return r ? r->reason : std::string{};
}

TEST(RequestValidator, AValidWinBecomesItsRecord) {
    auto pairs = win("NEW-YORK", "republican", "37,5", "DEVICEID:abc\r\n\t");
    // Upper and lower case mixed: the record must hold the digits in lower case.
    pairs.push_back({"reportid", "0123456789ABCDEF0123456789abcdef"});
    const auto result = validateReport(ReportKind::saveWin, pairs);
    // Fatal, because std::get below would throw on a rejection. The message shows the reason.
    ASSERT_TRUE(std::holds_alternative<WriteOp>(result)) << refusal(ReportKind::saveWin, pairs);
    // Two steps: the result holds either an operation or a rejection, and the operation in turn
    // holds one of several record types.
    const auto& record = std::get<WinRecord>(std::get<WriteOp>(result));
    EXPECT_EQ(record.stateIndex, rbdata::stateIndex("NEW-YORK"));
    EXPECT_EQ(record.party, Party::republican);
    EXPECT_DOUBLE_EQ(record.fightTimeS, 37.5);
    EXPECT_EQ(record.playerId, "abc\r\n\t") << "an identifier is kept as it was sent";
    EXPECT_EQ(record.reportId, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(std::get<WinRecord>(std::get<WriteOp>(validateReport(ReportKind::saveWin, win("OHIO", "democratic", "1", "DEVICEID:x")))).reportId,
              "") << "a report id is optional";
}

TEST(RequestValidator, FightTimesAreFiniteSecondsOfADayAtMost) {
    // Both ends of the range are included, comma and point mean the same, and leading zeros do not
    // make a number octal.
    const std::pair<const char*, double> accepted[] = {
        {"37.5", 37.5}, {"37,5", 37.5}, {"1E-05", 1e-5}, {"0", 0.0}, {"86400", 86400.0}, {"3e2", 300.0}, {"007", 7.0},
    };
    for (const auto& [text, value] : accepted) EXPECT_EQ(parseFightTime(text), value) << text;
    // "-0" is refused for its sign although its value is in range, "1e400" overflows a double, and
    // "1,5,0" has two separators. Spaces are not trimmed on either side.
    for (const char* refused : {"86400.01", "-0", "-1", "+1", "inf", "nan", " 1", "1 ", "", "1e400", "0x10", "1,5,0", "1..5"})
        EXPECT_EQ(parseFightTime(refused), std::nullopt) << refused;
}

TEST(RequestValidator, Utf8IsCheckedStrictly) {
    // The longer ones are the three-byte euro sign, a four-byte emoji, and U+10FFFF, the last code
    // point there is. Control characters count as valid too.
    for (const char* valid : {"", "ascii", "\xe2\x82\xac", "\xf0\x9f\x8e\xae", "\xf4\x8f\xbf\xbf", "\r\n\t"})
        EXPECT_TRUE(isValidUtf8(valid)) << valid;
    // In order: two overlong forms, a surrogate (U+D800), a value just past U+10FFFF, a sequence
    // cut short, a lone continuation byte, a byte that UTF-8 never uses, and a five-byte form. The
    // NUL byte is tested separately, as it would end these C strings.
    for (const char* invalid : {"\xc0\x80", "\xe0\x80\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe2\x82", "\x80", "\xff", "\xf8\x88\x80\x80\x80"})
        EXPECT_FALSE(isValidUtf8(invalid)) << invalid;
}

TEST(RequestValidator, BadReportsAreRefusedWithAReasonThatNeverRepeatsTheValue) {
    // Placed inside many of the bad values, and once used as a key, so that a reason quoting its
    // input can be recognised.
    const std::string secret = "SECRET-VALUE";
    struct Case {
        ReportKind kind;
        Pairs pairs;
        const char* reason;
    };
    const std::string longId(257, 'i');
    // The lambdas called on the spot take a valid win and add one pair, so that pair alone can be
    // the cause of the refusal. The playerid limit of 265 bytes is the nine of "DEVICEID:" plus
    // 256 for the identifier; longId makes it 266.
    const std::vector<Case> cases = {
        {ReportKind::saveWin, win("Ohio" + secret, "democratic", "1", "DEVICEID:x"), "statename is not a state of the campaign"},
        {ReportKind::saveWin, win("OHIO", "Democratic", "1", "DEVICEID:x"), "party must be democratic or republican"},
        {ReportKind::saveWin, win("OHIO", "democratic", "1" + secret, "DEVICEID:x"), "fighttime must be a number of seconds from 0 to 86400"},
        {ReportKind::saveWin, win("OHIO", "democratic", "1", secret), "playerid must start with DEVICEID:"},
        {ReportKind::saveWin, win("OHIO", "democratic", "1", "DEVICEID:"), "playerid has no identifier"},
        {ReportKind::saveWin, win("OHIO", "democratic", "1", "DEVICEID:" + longId), "playerid is longer than 265 bytes"},
        {ReportKind::saveWin, {{"statename", "OHIO"}, {"party", "democratic"}, {"fighttime", "1"}}, "missing query key playerid"},
        {ReportKind::saveWin, [&] { auto p = win("OHIO", "democratic", "1", "DEVICEID:x"); p.push_back({"reportid", secret}); return p; }(),
         "reportid must be 32 hexadecimal digits"},
        {ReportKind::saveWin, [&] { auto p = win("OHIO", "democratic", "1", "DEVICEID:x"); p.push_back({"reportid", std::string(32, 'g')}); return p; }(),
         "reportid must be 32 hexadecimal digits"},
        {ReportKind::saveWin, [&] { auto p = win("OHIO", "democratic", "1", "DEVICEID:x"); p.push_back({"party", "democratic"}); return p; }(),
         "duplicate query key party"},
        {ReportKind::saveWin, [&] { auto p = win("OHIO", "democratic", "1", "DEVICEID:x"); p.push_back({secret, "1"}); return p; }(),
         "unknown query key"},
        {ReportKind::reportAppStarted, {{"uniqueplayerid", ""}}, "uniqueplayerid is empty"},
        {ReportKind::reportAppStarted, {{"uniqueplayerid", secret + std::string(1, '\0')}}, "uniqueplayerid contains a NUL byte"},
        {ReportKind::reportAppStarted, {{"uniqueplayerid", secret + "\xff"}}, "uniqueplayerid is not valid UTF-8"},
        {ReportKind::reportAppStarted, {{"uniqueplayerid", longId}}, "uniqueplayerid is longer than 256 bytes"},
        {ReportKind::updatePushToken, {{"uniqueplayerid", "p"}}, "missing query key pushtoken"},
        {ReportKind::saveUserInfo, {{"pushtoken", ""}, {"uniqueplayerid", "p"}, {"devicemodel", std::string(129, 'm')}, {"devicename", ""}},
         "devicemodel is longer than 128 bytes"},
    };
    for (const Case& c : cases) {
        const std::string reason = refusal(c.kind, c.pairs);
        EXPECT_EQ(reason, c.reason);
        // Also catches an expected text in the table that itself contains the value, which the
        // comparison above would accept.
        EXPECT_EQ(reason.find(secret), std::string::npos) << reason;
    }
}

// The keys come in another order than in the cases above, and the order must not matter. The
// identifier is the one field here that may not be empty.
TEST(RequestValidator, PlayerReportsTakeEmptyTokensAndDeviceFields) {
    const auto info = validateReport(ReportKind::saveUserInfo,
                                     {{"devicename", ""}, {"pushtoken", ""}, {"devicemodel", ""}, {"uniqueplayerid", "p\tq"}});
    ASSERT_TRUE(std::holds_alternative<WriteOp>(info)) << refusal(ReportKind::saveUserInfo, {});
    EXPECT_EQ(std::get<PlayerInfo>(std::get<WriteOp>(info)).playerId, "p\tq");
    const auto token = validateReport(ReportKind::updatePushToken, {{"pushtoken", ""}, {"uniqueplayerid", "p"}});
    ASSERT_TRUE(std::holds_alternative<WriteOp>(token));
    // An empty token is accepted and handed on as empty, so the decision to keep an earlier token
    // is not made by the validator.
    EXPECT_EQ(std::get<PushTokenUpdate>(std::get<WriteOp>(token)).pushToken, "");
}

}  // namespace
