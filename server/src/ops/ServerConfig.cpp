#include "ops/ServerConfig.h"

#include <sched.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <thread>

#include "http/ClientAddress.h"

namespace rbserver {

unsigned usableCpus() {
    // A CPU mask (taskset, a container's cpuset) allows fewer CPUs than the machine has.
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return static_cast<unsigned>(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

bool ServerConfig::usesPostgres() const {
    return database.starts_with("postgresql://") || database.starts_with("postgres://");
}

std::optional<ServerConfig> parseConfig(int argc, char** argv, int& exitCode) {
    ServerConfig c;
    CLI::App app{"rallybrawl-server: the Rallybrawl web service (standings and fight reports)"};
    app.option_defaults()->always_capture_default();
    app.add_option("--listen", c.listenAddress, "Address to listen on")->envname("RALLYBRAWL_LISTEN");
    app.add_option("--port", c.port, "TCP port (0 picks a free one)")->envname("RALLYBRAWL_PORT");
    app.add_option("--db", c.database,
                   "Database: \"sqlite\" (a file in --data-dir) or a postgresql:// URL; prefer the "
                   "environment for URLs that hold a password")
        ->envname("RALLYBRAWL_DB");
    app.add_option("--data-dir", c.dataDir, "Folder of the SQLite database")->envname("RALLYBRAWL_DATA_DIR");
    std::string sync = "normal";
    app.add_option("--sqlite-sync", sync,
                   "SQLite synchronous mode: normal survives a crash of the process, full also a power loss")
        ->check(CLI::IsMember({"normal", "full"}))->envname("RALLYBRAWL_SQLITE_SYNC");
    app.add_option("--threads", c.threads, "HTTP threads (0: one per CPU the process may run on)")->envname("RALLYBRAWL_THREADS");
    app.add_option("--db-connections", c.dbConnections, "PostgreSQL connections (writer threads)")
        ->check(CLI::Range(1u, 256u))->envname("RALLYBRAWL_DB_CONNECTIONS");
    std::string rate = "on";
    app.add_option("--rate-limit", rate, "Rate limits on every report (off for load tests)")
        ->check(CLI::IsMember({"on", "off"}))->envname("RALLYBRAWL_RATE_LIMIT");
    app.add_option("--player-wins-per-minute", c.playerWins.perMinute, "Wins one player may report per minute")
        ->check(CLI::PositiveNumber)->envname("RALLYBRAWL_PLAYER_WINS_PER_MINUTE");
    app.add_option("--player-win-burst", c.playerWins.burst, "Wins one player may report at once")
        ->check(CLI::Range(1.0, 1e9))->envname("RALLYBRAWL_PLAYER_WIN_BURST");
    app.add_option("--address-wins-per-minute", c.addressWins.perMinute, "Wins one client address may report per minute")
        ->check(CLI::PositiveNumber)->envname("RALLYBRAWL_ADDRESS_WINS_PER_MINUTE");
    app.add_option("--address-win-burst", c.addressWins.burst, "Wins one client address may report at once")
        ->check(CLI::Range(1.0, 1e9))->envname("RALLYBRAWL_ADDRESS_WIN_BURST");
    app.add_option("--address-reports-per-minute", c.addressReports.perMinute,
                   "Registrations, push-token uploads and start reports one client address may send per minute")
        ->check(CLI::PositiveNumber)->envname("RALLYBRAWL_ADDRESS_REPORTS_PER_MINUTE");
    app.add_option("--address-report-burst", c.addressReports.burst, "Such reports one client address may send at once")
        ->check(CLI::Range(1.0, 1e9))->envname("RALLYBRAWL_ADDRESS_REPORT_BURST");
    app.add_option("--rate-limit-share", c.rateLimitShare,
                   "Servers behind one balancer: each divides every rate limit (and burst) by this")
        ->check(CLI::Range(1u, 10'000u))->envname("RALLYBRAWL_RATE_LIMIT_SHARE");
    app.add_option("--rate-limit-keys", c.rateLimitKeys,
                   "Buckets each limit keeps at most; when all are busy, new players or addresses wait")
        ->check(CLI::Range(std::size_t{64}, std::size_t{100'000'000}))->envname("RALLYBRAWL_RATE_LIMIT_KEYS");
    app.add_option("--trusted-proxy", c.trustedProxies,
                   "A proxy (CIDR, repeatable) whose X-Forwarded-For names the client; others' is ignored")
        ->delimiter(',')->envname("RALLYBRAWL_TRUSTED_PROXY");
    app.add_option("--metrics-listen", c.metricsListen,
                   "ADDR:PORT that serves /metrics (and /healthz) instead of the game's port")
        ->envname("RALLYBRAWL_METRICS_LISTEN");
    long idleS = c.http.idleTimeout.count();
    long requestS = c.http.requestTimeout.count();
    app.add_option("--idle-timeout", idleS, "Seconds a keep-alive connection may stay silent")
        ->check(CLI::Range(1L, 86'400L))->envname("RALLYBRAWL_IDLE_TIMEOUT");
    app.add_option("--request-timeout", requestS, "Seconds a client has to send a whole request header")
        ->check(CLI::Range(1L, 3'600L))->envname("RALLYBRAWL_REQUEST_TIMEOUT");
    c.http.maxConnections = 0;
    app.add_option("--max-connections", c.http.maxConnections,
                   "Client connections held at most (0: as many as the descriptor limit leaves room for)")
        ->envname("RALLYBRAWL_MAX_CONNECTIONS");
    app.add_option("--web-root", c.webRoot, "Folder of the game's web site (scripts/web builds build-web/site), served at /")
        ->check(CLI::ExistingDirectory)->envname("RALLYBRAWL_WEB_ROOT");
    app.add_option("--max-connections-per-address", c.http.maxConnectionsPerAddress,
                   "Connections one client address (an IPv6 /64) may hold; trusted proxies are exempt")
        ->check(CLI::Range(std::size_t{1}, std::size_t{1'000'000}))->envname("RALLYBRAWL_MAX_CONNECTIONS_PER_ADDRESS");
    std::string accessLog = "on";
    app.add_option("--access-log", accessLog, "One log line per request")
        ->check(CLI::IsMember({"on", "off"}))->envname("RALLYBRAWL_ACCESS_LOG");
    app.add_option("--wins-retention", c.winsRetentionDays,
                   "Days a win is kept as it was reported (and a report id remembered); older wins are folded "
                   "into daily counts per state and party (0: keep every win)")
        ->check(CLI::Range(0u, 100'000u))->envname("RALLYBRAWL_WINS_RETENTION");
    app.add_option("--access-log-rate", c.http.accessLogLinesPerSecond,
                   "Request lines of one endpoint and status written a second at most; the rest are counted in "
                   "/metrics (0: every line)")
        ->envname("RALLYBRAWL_ACCESS_LOG_RATE");
    long streamIntervalMs = c.streams.interval.count();
    long streamHeartbeatMs = c.streams.heartbeat.count();
    app.add_option("--stream-interval-ms", streamIntervalMs,
                   "Milliseconds between two events of a standings stream at least (changes in between go out together)")
        ->check(CLI::Range(10L, 60'000L))->envname("RALLYBRAWL_STREAM_INTERVAL_MS");
    app.add_option("--stream-heartbeat-ms", streamHeartbeatMs,
                   "Milliseconds between two comment lines that keep an idle standings stream open through proxies")
        ->check(CLI::Range(10L, 600'000L))->envname("RALLYBRAWL_STREAM_HEARTBEAT_MS");
    app.add_option("--stream-threads", c.streams.threads,
                   "Threads that write the standings streams (0: a quarter of the HTTP threads, at least one)")
        ->check(CLI::Range(0u, 256u))->envname("RALLYBRAWL_STREAM_THREADS");
    app.add_option("--stream-history", c.streams.history,
                   "Change sets kept for streams that reconnect with Last-Event-ID (older ids get every state's line)")
        ->check(CLI::Range(std::size_t{1}, std::size_t{1'000'000}))->envname("RALLYBRAWL_STREAM_HISTORY");
    long standingsRefreshMs = c.standingsRefresh.count();
    app.add_option("--standings-refresh-ms", standingsRefreshMs,
                   "Milliseconds between two re-reads of every state's counts on PostgreSQL (other servers' wins "
                   "also come as they commit, through notifications)")
        ->check(CLI::Range(100L, 3'600'000L))->envname("RALLYBRAWL_STANDINGS_REFRESH_MS");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        exitCode = app.exit(e);
        return std::nullopt;
    }
    c.sqliteSync = sync == "full" ? SqliteSync::full : SqliteSync::normal;
    c.rateLimit = rate == "on";
    for (RateLimit* limit : {&c.playerWins, &c.addressWins, &c.addressReports}) {
        limit->perMinute /= c.rateLimitShare;
        limit->burst = std::max(1.0, limit->burst / c.rateLimitShare);  // one report at least
    }
    c.http.accessLog = accessLog == "on";
    c.streams.interval = std::chrono::milliseconds(streamIntervalMs);
    c.streams.heartbeat = std::chrono::milliseconds(streamHeartbeatMs);
    c.standingsRefresh = std::chrono::milliseconds(standingsRefreshMs);
    c.http.idleTimeout = std::chrono::seconds(idleS);
    c.http.requestTimeout = std::chrono::seconds(requestS);
    if (c.threads == 0) c.threads = usableCpus();
    for (const auto& proxy : c.trustedProxies)
        if (!parseCidr(proxy)) {
            std::fprintf(stderr, "--trusted-proxy: %s is not an address or CIDR\n", proxy.c_str());
            exitCode = 2;
            return std::nullopt;
        }
    if (!c.metricsListen.empty() && !splitHostPort(c.metricsListen)) {
        std::fprintf(stderr, "--metrics-listen must be ADDR:PORT, e.g. 127.0.0.1:9100 or [::1]:9100\n");
        exitCode = 2;
        return std::nullopt;
    }
    if (c.database != "sqlite" && !c.usesPostgres()) {
        std::fprintf(stderr, "--db must be \"sqlite\" or a postgresql:// URL\n");
        exitCode = 2;
        return std::nullopt;
    }
    return c;
}

std::optional<std::pair<std::string, unsigned short>> splitHostPort(const std::string& text) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return std::nullopt;
    std::string host = text.substr(0, colon);
    if (host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    unsigned port = 0;
    const char* digits = text.data() + colon + 1;
    const auto [end, ec] = std::from_chars(digits, text.data() + text.size(), port);
    if (ec != std::errc{} || end != text.data() + text.size() || port > 65535) return std::nullopt;
    boost::system::error_code bad;
    boost::asio::ip::make_address(host, bad);
    if (bad) return std::nullopt;
    return std::pair{host, static_cast<unsigned short>(port)};
}

}  // namespace rbserver
