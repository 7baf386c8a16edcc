#pragma once
// The game's side of its web-service protocol, as pure functions: value escaping for query
// strings, the URLs of the five requests, of the standings stream and of replay uploads, the
// finishing log line of a request, the parse of the standings reply into the state table and of
// an upload's answer. Nothing here touches the engine, so tests and fuzz
// targets call it directly.
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/State.h"

namespace rbdata {

inline constexpr std::string_view kServicePath = "/webapps/games/rallybrawl/";

// Query escaping: space becomes "+", control bytes, bytes above 0x7E and the reserved marks
// become "%" and two lower-case hex digits; letters, digits and - . _ ~ * ( ) stay.
std::string escapeValue(std::string_view value);
// A missing value escapes to the empty string.
std::string escapeOptional(const std::optional<std::string>& value);

// What the device tells the service about itself.
struct DeviceValues {
    std::string uniqueIdentifier;
    std::string model;
    std::string name;
};

std::string registrationUrl(std::string_view base, const DeviceValues& device);
std::string pushTokenUrl(std::string_view base, const std::optional<std::string>& pushtoken,
                         std::string_view uniqueIdentifier);
std::string startReportUrl(std::string_view base, std::string_view uniqueIdentifier);
// The win report carries its values as they are: state names and party words need no escaping,
// the fight time is already formatted, and the caller escapes the identifier. A report id, when
// given, comes last ("&reportid=" and its digits): the service stores a report of that id once,
// however often it is sent.
std::string winReportUrl(std::string_view base, std::string_view statename, std::string_view party,
                         std::string_view fighttime, std::string_view uniqueIdentifier, std::string_view reportId = {});
inline constexpr std::size_t kReportIdDigits = 32;  // hexadecimal: 128 bits
std::string standingsUrl(std::string_view base);
// The standings as server-sent events: every state's line, then the lines that change.
std::string standingsEventsUrl(std::string_view base);

// A bout's replay goes up as the body of a POST to this address; the service answers 201 with
// {"id": ID, "url": "/r/ID"}, the path of the page that plays it.
std::string replayUploadUrl(std::string_view base);
inline constexpr std::string_view kReplayType = "application/octet-stream";
// The page's path in an upload's answer ("/r/" and the id: letters and digits), when the answer
// is one.
std::optional<std::string> replayPagePath(std::string_view answer);
// The link that ends a shared result: the bout's replay page once the service has it, else the
// site's front page.
std::string shareLink(std::string_view base, const std::optional<std::string>& replayPage);

// Text after the last "/" of a URL: the file name and its query.
std::string_view urlTail(std::string_view url);
// The line a finished request writes: tail + ": Error: " + error after a transport failure,
// tail + ":\nReceived: " + body otherwise.
std::string transportErrorLine(std::string_view url, std::string_view error);
std::string receivedLine(std::string_view url, std::string_view body);

// A counter as the standings carry it: optional white space, optional sign, decimal digits,
// optional white space, within 32 bits.
std::optional<std::int32_t> parseCounter(std::string_view field);

struct StandingsOutcome {
    bool complete = true;  // false when a malformed line stopped the parse
    std::string error;     // why it stopped
    std::vector<std::shared_ptr<State>> named;  // the states whose lines were applied, in line order
};

// Applies a standings reply to the table: one line per state, "NAME,democratic,republican".
// Lines naming no state are skipped; a line naming a state with missing or bad counters (or a
// line of commas only) stops the parse, keeping what earlier lines changed.
StandingsOutcome applyStandings(std::string_view body, std::span<const std::shared_ptr<State>> states);

}  // namespace rbdata
