#pragma once
// Every path the service answers, in one table: the endpoint it is counted under (/metrics, the
// access log's kinds), how it is matched, and the methods it takes. A new endpoint is a name in
// Endpoint, a row here and its case in GameService::handle; a path below a prefix (an id in the
// path) is a row matched as a prefix. Rows are tried in order: a prefix comes after the exact
// paths it would take.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rbserver {

inline constexpr std::string_view kGamePathPrefix = "/webapps/games/rallybrawl/";

enum class Endpoint : std::uint8_t {
    saveUserInfo, updatePushToken, reportAppStarted, saveWin, getStateStandings, standingsEvents,
    uploadReplay, replayFile, replayPage, healthz, metrics, other, count
};

enum class PathMatch : std::uint8_t { exact, prefix };
// What a request of the route carries: nothing (a GET, or a HEAD where allowed), or a body (a POST).
enum class Method : std::uint8_t { get, post };

struct Route {
    Endpoint endpoint;
    std::string_view label;  // in /metrics
    std::string_view path;   // empty: the row of `other` (the web site, unknown paths)
    PathMatch match = PathMatch::exact;
    // HEAD is answered like GET without the body where a GET only reads; a report is GET alone,
    // so that nothing but a GET ever stores one.
    bool headAllowed = false;
    Method method = Method::get;
};

// A replay upload's body at most (the replay file's own limit, docs/replays.md).
inline constexpr std::size_t kMaxUploadBytes = 64 * 1024;

inline constexpr std::size_t kEndpoints = static_cast<std::size_t>(Endpoint::count);

// In the order of Endpoint.
inline constexpr std::array<Route, kEndpoints> kRoutes = {{
    {Endpoint::saveUserInfo, "saveuserinfo", "/webapps/games/rallybrawl/saveuserinfo.php"},
    {Endpoint::updatePushToken, "updatepushtoken", "/webapps/games/rallybrawl/updatepushtoken.php"},
    {Endpoint::reportAppStarted, "reportappstarted", "/webapps/games/rallybrawl/reportappstarted.php"},
    {Endpoint::saveWin, "savewin", "/webapps/games/rallybrawl/savewin.php"},
    {Endpoint::getStateStandings, "getstatestandings", "/webapps/games/rallybrawl/getstatestandings.php",
     PathMatch::exact, true},
    // A stream is GET alone: a HEAD would hold the connection for nothing.
    {Endpoint::standingsEvents, "standingsevents", "/webapps/games/rallybrawl/standings/events"},
    // A replay is stored by a POST of the file alone; read back by its id, and watched on its page.
    {Endpoint::uploadReplay, "replays", "/webapps/games/rallybrawl/replays", PathMatch::exact, false, Method::post},
    {Endpoint::replayFile, "replayfile", "/webapps/games/rallybrawl/replays/", PathMatch::prefix, true},
    {Endpoint::replayPage, "replaypage", "/r/", PathMatch::prefix, true},
    {Endpoint::healthz, "healthz", "/healthz", PathMatch::exact, true},
    {Endpoint::metrics, "metrics", "/metrics", PathMatch::exact, true},
    {Endpoint::other, "other", "", PathMatch::exact, true},
}};

constexpr const Route& routeOf(Endpoint e) { return kRoutes[static_cast<std::size_t>(e)]; }
constexpr std::string_view endpointLabel(Endpoint e) { return routeOf(e).label; }

// What follows a prefix route's path: the id of /r/ID and of .../replays/ID.
constexpr std::string_view pathRest(Endpoint e, std::string_view path) { return path.substr(routeOf(e).path.size()); }

// The endpoint of a request's path (without its query); `other` when none matches.
constexpr Endpoint classify(std::string_view path) {
    for (const Route& r : kRoutes) {
        if (r.path.empty()) continue;
        if (r.match == PathMatch::exact ? path == r.path : path.starts_with(r.path)) return r.endpoint;
    }
    return Endpoint::other;
}

static_assert([] {
    for (std::size_t i = 0; i < kRoutes.size(); ++i)
        if (static_cast<std::size_t>(kRoutes[i].endpoint) != i) return false;
    return true;
}(), "kRoutes lists the endpoints in their order");

}  // namespace rbserver
