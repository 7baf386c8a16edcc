/*
 * Holds the wire format: it builds the service's request URLs, words the log lines, and parses the
 * replies. applyStandings splits a reply into lines and fields, finds each state with findState,
 * reads its counts through parseCounter and writes them straight into the shared State records. It
 * stops at the first malformed line and says so in the returned outcome, so callers check that
 * before keeping the result.
 */
#include "data/WebServiceProtocol.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/StateTable.h"

namespace rbdata {
namespace {

constexpr std::string_view kReserved = "!\"#$%&'+,/:;<=>?@[\\]^`{|}";
constexpr char kHexDigits[] = "0123456789abcdef";

// Bytes outside printable ASCII are escaped one by one, so a UTF-8 character becomes several
// escapes. '+' and '%' are in the reserved set because escapeValue gives both a meaning of their
// own: "A+B c" becomes "A%2bB+c".
bool needsPercent(unsigned char b) {
    if (b < 0x20 || b > 0x7E) return true;
    return kReserved.find(static_cast<char>(b)) != std::string_view::npos;
}

// Splits at `sep`, dropping empty pieces.
std::vector<std::string_view> splitNonEmpty(std::string_view text, char sep) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    // After the last separator find yields npos, which min turns into the text's end; start then
    // moves one past it and ends the loop. A dropped piece leaves no gap: "OHIO,,3" gives "OHIO"
    // and "3".
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(sep, start), text.size());
        if (end > start) out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// The range from '\t' to '\r' includes the carriage return, so counts from lines ending in CRLF
// still parse.
bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string join(std::string_view a, std::string_view b) {
    std::string s(a);
    s += b;
    return s;
}

std::string serviceUrl(std::string_view base, std::string_view file) {
    return join(join(base, kServicePath), file);
}

}  // namespace

std::string escapeValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        const auto b = static_cast<unsigned char>(c);
        if (b == ' ') {
            out += '+';
        } else if (needsPercent(b)) {
            out += '%';
            out += kHexDigits[b >> 4];
            out += kHexDigits[b & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

std::string escapeOptional(const std::optional<std::string>& value) { return value ? escapeValue(*value) : ""; }

std::string registrationUrl(std::string_view base, const DeviceValues& device) {
    // pushtoken goes out empty here; pushTokenUrl carries the token itself.
    return serviceUrl(base, "saveuserinfo.php") + "?pushtoken=" + "&uniqueplayerid=" +
           escapeValue(device.uniqueIdentifier) + "&devicemodel=" + escapeValue(device.model) +
           "&devicename=" + escapeValue(device.name);
}

std::string pushTokenUrl(std::string_view base, const std::optional<std::string>& pushtoken,
                         std::string_view uniqueIdentifier) {
    return serviceUrl(base, "updatepushtoken.php") + "?pushtoken=" + escapeOptional(pushtoken) +
           "&uniqueplayerid=" + escapeValue(uniqueIdentifier);
}

std::string startReportUrl(std::string_view base, std::string_view uniqueIdentifier) {
    return serviceUrl(base, "reportappstarted.php") + "?uniqueplayerid=" + escapeValue(uniqueIdentifier);
}

std::string winReportUrl(std::string_view base, std::string_view statename, std::string_view party,
                         std::string_view fighttime, std::string_view uniqueIdentifier, std::string_view reportId) {
    // The values go in as they are, without escapeValue; pendingWins reads the same raw text back
    // and does no unescaping.
    std::string url = serviceUrl(base, "savewin.php") + "?statename=" + std::string(statename) + "&party=" +
                      std::string(party) + "&fighttime=" + std::string(fighttime) + "&playerid=DEVICEID:" +
                      std::string(uniqueIdentifier);
    if (!reportId.empty()) url += "&reportid=" + std::string(reportId);
    return url;
}

std::string standingsUrl(std::string_view base) { return serviceUrl(base, "getstatestandings.php"); }

std::string standingsEventsUrl(std::string_view base) { return serviceUrl(base, "standings/events"); }

std::string replayUploadUrl(std::string_view base) { return serviceUrl(base, "replays"); }

std::optional<std::string> replayPagePath(std::string_view answer) {
    constexpr std::size_t kShortestId = 16, kLongestId = 64;
    // With exceptions off, bad JSON gives a discarded value, which is no object and so ends in
    // nullopt below.
    const nlohmann::json doc = nlohmann::json::parse(answer, nullptr, false);
    if (!doc.is_object() || !doc.contains("id") || !doc["id"].is_string()) return std::nullopt;
    const std::string id = doc["id"].get<std::string>();
    if (id.size() < kShortestId || id.size() > kLongestId) return std::nullopt;
    // Letters and digits only, so the id cannot bring a '/', '?' or '.' into the path built from
    // it.
    for (const char c : id)
        if (!std::isalnum(static_cast<unsigned char>(c))) return std::nullopt;
    return "/r/" + id;
}

std::string shareLink(std::string_view base, const std::optional<std::string>& replayPage) {
    return std::string(base) + (replayPage ? *replayPage : std::string("/"));
}

std::string_view urlTail(std::string_view url) {
    // The last slash of the whole URL counts, and the query stays attached:
    // "a/savewin.php?party=x" gives "savewin.php?party=x", the form pendingWins matches on.
    const std::size_t slash = url.rfind('/');
    return slash == std::string_view::npos ? url : url.substr(slash + 1);
}

std::string transportErrorLine(std::string_view url, std::string_view error) {
    return join(join(urlTail(url), ": Error: "), error);
}

std::string receivedLine(std::string_view url, std::string_view body) {
    return join(join(urlTail(url), ":\nReceived: "), body);
}

std::optional<std::int32_t> parseCounter(std::string_view field) {
    std::size_t i = 0;
    while (i < field.size() && isSpace(field[i])) ++i;
    std::size_t end = field.size();
    while (end > i && isSpace(field[end - 1])) --end;
    bool negative = false;
    if (i < end && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    // Nothing is left here for an empty field, blanks only, or a lone sign.
    if (i == end) return std::nullopt;
    std::int64_t value = 0;
    // One above the int32 maximum, 2147483648, so that -2147483648 still gets through; without the
    // minus it is refused after the loop. Checking after every digit also keeps the 64-bit value
    // from overflowing however long the field is.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    for (; i < end; ++i) {
        if (field[i] < '0' || field[i] > '9') return std::nullopt;
        value = value * 10 + (field[i] - '0');
        if (value > kLimit) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

StandingsOutcome applyStandings(std::string_view body, std::span<const std::shared_ptr<State>> states) {
    StandingsOutcome outcome;
    const auto stop = [&outcome](std::string why) {
        outcome.complete = false;
        outcome.error = std::move(why);
        return outcome;
    };
    for (const std::string_view line : splitNonEmpty(body, '\n')) {
        const std::vector<std::string_view> fields = splitNonEmpty(line, ',');
        // Blank lines were dropped by the split, so this is a line of commas alone.
        if (fields.empty()) return stop("Standings line without fields: " + std::string(line));
        const std::shared_ptr<State> state = findState(states, fields[0]);
        // An unknown name is skipped before its counts are read, so a bad count there does not
        // stop the parse.
        if (!state) continue;
        const auto democratic = fields.size() > 1 ? parseCounter(fields[1]) : std::nullopt;
        if (!democratic) return stop("Standings line with a bad Democratic count: " + std::string(line));
        state->democraticCount = *democratic;
        outcome.named.push_back(state);
        const auto republican = fields.size() > 2 ? parseCounter(fields[2]) : std::nullopt;
        if (!republican) return stop("Standings line with a bad Republican count: " + std::string(line));
        state->republicanCount = *republican;
    }
    return outcome;
}

}  // namespace rbdata
