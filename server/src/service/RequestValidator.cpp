/*
 * Checks the decoded parameters of a report against the rule table of its kind and builds the
 * write from them, or a Rejection with the reason. validateReport picks the table, collect puts
 * each value in the slot of its rule, and the slots are then read by index. The order of a table
 * and the indexes that read it must therefore change together. Reasons are made of fixed text,
 * rule keys and limits, so nothing a client sent is echoed.
 */
#include "service/RequestValidator.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

namespace rbserver {
namespace {

// The two flags are independent: mayBeEmpty concerns a key that was sent, optional one that was
// not. So a win may leave out reportid, but "reportid=" is refused.
struct FieldRule {
    std::string_view key;
    std::size_t maxBytes;
    bool mayBeEmpty;
    bool optional = false;  // the key may be left out
};

// Must be at least the length of the longest table, now the five rows of kWinRules, because
// collect writes fields[i] for the row it matched.
constexpr std::size_t kMaxFields = 5;
using Fields = std::array<std::string, kMaxFields>;

constexpr std::array kUserInfoRules = {FieldRule{"pushtoken", kMaxIdentifierBytes, true},
                                       FieldRule{"uniqueplayerid", kMaxIdentifierBytes, false},
                                       FieldRule{"devicemodel", kMaxDeviceFieldBytes, true},
                                       FieldRule{"devicename", kMaxDeviceFieldBytes, true}};
constexpr std::array kPushTokenRules = {FieldRule{"pushtoken", kMaxIdentifierBytes, true},
                                        FieldRule{"uniqueplayerid", kMaxIdentifierBytes, false}};
constexpr std::array kAppStartRules = {FieldRule{"uniqueplayerid", kMaxIdentifierBytes, false}};
// makeWin reads these by position. The playerid limit adds the prefix's 9 bytes to 256, so the
// identifier behind it may be as long as a uniqueplayerid.
constexpr std::array kWinRules = {
    FieldRule{"statename", 64, false}, FieldRule{"party", 16, false},
    FieldRule{"fighttime", 64, false},
    FieldRule{"playerid", kPlayerIdPrefix.size() + kMaxIdentifierBytes, false},
    FieldRule{"reportid", kReportIdDigits, false, true}};

// Returns the reason for refusal, or nullopt when the value passes. The limit counts bytes, not
// characters: "é" uses two.
std::optional<std::string> checkValue(const FieldRule& rule, const std::string& value) {
    const std::string key{rule.key};
    if (value.find('\0') != std::string::npos) return key + " contains a NUL byte";
    if (!isValidUtf8(value)) return key + " is not valid UTF-8";
    if (value.size() > rule.maxBytes)
        return key + " is longer than " + std::to_string(rule.maxBytes) + " bytes";
    if (value.empty() && !rule.mayBeEmpty) return key + " is empty";
    return std::nullopt;
}

// Every key of the rules exactly once, no other key; fills the values in rule order.
template <std::size_t N>
std::optional<std::string> collect(const std::array<FieldRule, N>& rules,
                                   const std::vector<QueryParam>& params, Fields& fields) {
    // Kept apart from the values, since an empty field may be one that was sent empty.
    std::array<bool, N> seen{};
    for (const QueryParam& p : params) {
        std::size_t i = 0;
        while (i < N && rules[i].key != p.key) ++i;
        if (i == N) return std::string{"unknown query key"};
        if (seen[i]) return "duplicate query key " + std::string{rules[i].key};
        if (auto bad = checkValue(rules[i], p.value)) return bad;
        seen[i] = true;
        fields[i] = p.value;
    }
    // An optional key left out keeps the empty string its slot started with, which normalReportId
    // takes as not sent.
    for (std::size_t i = 0; i < N; ++i)
        if (!seen[i] && !rules[i].optional) return "missing query key " + std::string{rules[i].key};
    return std::nullopt;
}

// The id in lower case; empty when none was sent (the rules refuse an empty value); nullopt when
// it is not 32 hexadecimal digits.
std::optional<std::string> normalReportId(std::string_view text) {
    if (text.empty()) return std::string{};
    if (text.size() != kReportIdDigits) return std::nullopt;
    std::string id;
    for (const char c : text) {
        // The cast matters: isxdigit and tolower are undefined for the negative values a plain
        // char can have.
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        id += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return id;
}

// Expects slots that collect filled from kWinRules. Checks run in slot order and the first failure
// is the one reported.
ValidationResult makeWin(Fields& f) {
    WinRecord win;
    win.stateIndex = rbdata::stateIndex(f[0]);
    if (win.stateIndex < 0) return Rejection{"statename is not a state of the campaign"};
    if (f[1] == "democratic") win.party = Party::democratic;
    else if (f[1] == "republican") win.party = Party::republican;
    else return Rejection{"party must be democratic or republican"};
    const auto time = parseFightTime(f[2]);
    if (!time) return Rejection{"fighttime must be a number of seconds from 0 to 86400"};
    win.fightTimeS = *time;
    const std::string_view id{f[3]};
    if (!id.starts_with(kPlayerIdPrefix)) return Rejection{"playerid must start with DEVICEID:"};
    // The table's rule against empty values does not catch a bare "DEVICEID:", which is itself
    // nine bytes long.
    if (id.size() == kPlayerIdPrefix.size()) return Rejection{"playerid has no identifier"};
    win.playerId = std::string{id.substr(kPlayerIdPrefix.size())};
    if (auto reportId = normalReportId(f[4])) win.reportId = std::move(*reportId);
    else return Rejection{"reportid must be 32 hexadecimal digits"};
    return win;
}

// Wraps the reason in a Rejection, so that validateReport can return it as its result directly.
template <std::size_t N>
std::optional<Rejection> collectInto(const std::array<FieldRule, N>& rules,
                                     const std::vector<QueryParam>& params, Fields& fields) {
    if (auto bad = collect(rules, params, fields)) return Rejection{std::move(*bad)};
    return std::nullopt;
}

}  // namespace

// from_chars ignores the locale, so a decimal comma is turned into a point first. It also accepts
// no leading space or "+", and the check against end refuses trailing text: "1,234.5" becomes
// "1.234.5", stops at the second point and is refused.
std::optional<double> parseFightTime(std::string_view text) {
    std::string normal{text};
    for (char& c : normal)
        if (c == ',') c = '.';
    double value = 0.0;
    const char* end = normal.data() + normal.size();
    const auto [ptr, ec] = std::from_chars(normal.data(), end, value, std::chars_format::general);
    // from_chars also reads "inf" and "nan", hence the test for a finite value.
    if (ec != std::errc{} || ptr != end || !std::isfinite(value)) return std::nullopt;
    // No sign at all: "-0" is a number but no fight's duration.
    if (std::signbit(value) || value > kMaxFightTimeS) return std::nullopt;
    return value;
}

// Decodes each sequence to its code point, as the later checks need the number. For C3 A9 the lead
// byte gives 3, and (3 << 6) | 0x29 is 0xE9, "é". A continuation byte in lead position matches no
// pattern and is refused.
bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::size_t len = 0;
        std::uint32_t cp = 0;
        if (b < 0x80) { ++i; continue; }
        if ((b & 0xE0) == 0xC0) { len = 2; cp = b & 0x1F; }
        else if ((b & 0xF0) == 0xE0) { len = 3; cp = b & 0x0F; }
        else if ((b & 0xF8) == 0xF0) { len = 4; cp = b & 0x07; }
        else return false;
        // Tested before the loop below, which would otherwise read past the end of a cut-off
        // sequence.
        if (i + len > text.size()) return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // A character must use its shortest form: C0 AF would decode to 0x2F, a "/" spelt in two
        // bytes. Surrogates and values above 0x10FFFF are no characters either.
        const bool overlong = (len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) ||
                              (len == 4 && cp < 0x10000);
        if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

ValidationResult validateReport(ReportKind kind, const std::vector<QueryParam>& params) {
    Fields f;
    switch (kind) {
        case ReportKind::saveUserInfo:
            if (auto bad = collectInto(kUserInfoRules, params, f)) return *bad;
            // The slots follow the table, where pushtoken comes first, so the player id is f[1].
            return PlayerInfo{f[1], f[0], f[2], f[3]};
        case ReportKind::updatePushToken:
            if (auto bad = collectInto(kPushTokenRules, params, f)) return *bad;
            return PushTokenUpdate{f[1], f[0]};
        case ReportKind::reportAppStarted:
            if (auto bad = collectInto(kAppStartRules, params, f)) return *bad;
            return AppStart{f[0]};
        case ReportKind::saveWin:
            if (auto bad = collectInto(kWinRules, params, f)) return *bad;
            return makeWin(f);
    }
    // Reached only if kind holds a value outside the enumeration.
    return Rejection{"unknown report"};
}

}  // namespace rbserver
