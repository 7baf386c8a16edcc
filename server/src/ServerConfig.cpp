/*
 * Builds the server's settings from the command line and the environment. parseConfig binds the
 * options to variables that already hold their defaults, lets CLI11 overwrite what the user gave,
 * then converts the values read into locals and checks the choice of database. The caller gets
 * either a finished configuration or nullopt; exitCode is written only in the second case.
 */
#include "ServerConfig.h"

#include <CLI/CLI.hpp>
#include <thread>

namespace rbserver {

// A case-sensitive test of the scheme alone; the rest of the URL is not looked at here. Both
// spellings need their own test, since neither is a prefix of the other.
bool ServerConfig::usesPostgres() const {
    return database.starts_with("postgresql://") || database.starts_with("postgres://");
}

std::optional<ServerConfig> parseConfig(int argc, char** argv, int& exitCode) {
    ServerConfig c;
    CLI::App app{"rallybrawl-server: the Rallybrawl web service (standings and fight reports)"};
    // Must come before the first add_option: each option copies these defaults when it is created,
    // and the help text then shows the starting values.
    app.option_defaults()->always_capture_default();
    app.add_option("--listen", c.listenAddress, "Address to listen on")->envname("RALLYBRAWL_LISTEN");
    app.add_option("--port", c.port, "TCP port (0 picks a free one)")->envname("RALLYBRAWL_PORT");
    app.add_option("--db", c.database,
                   "Database: \"sqlite\" (a file in --data-dir) or a postgresql:// URL; prefer the "
                   "environment for URLs that hold a password")
        ->envname("RALLYBRAWL_DB");
    app.add_option("--data-dir", c.dataDir, "Folder of the SQLite database")->envname("RALLYBRAWL_DATA_DIR");
    // CLI11 keeps a reference to this local and fills it during parse, so it has to outlive that
    // call; it becomes an enum only afterwards.
    std::string sync = "normal";
    app.add_option("--sqlite-sync", sync,
                   "SQLite synchronous mode: normal survives a crash of the process, full also a power loss")
        ->check(CLI::IsMember({"normal", "full"}))->envname("RALLYBRAWL_SQLITE_SYNC");
    app.add_option("--threads", c.threads, "HTTP threads (0: one per core)")->envname("RALLYBRAWL_THREADS");
    app.add_option("--db-connections", c.dbConnections, "PostgreSQL connections (writer threads)")
        ->check(CLI::Range(1u, 256u))->envname("RALLYBRAWL_DB_CONNECTIONS");
    std::string rate = "on";
    app.add_option("--rate-limit", rate, "Rate limits on wins (off for load tests)")
        ->check(CLI::IsMember({"on", "off"}))->envname("RALLYBRAWL_RATE_LIMIT");
    app.add_option("--player-wins-per-minute", c.playerWins.perMinute, "Wins one player may report per minute")
        ->check(CLI::PositiveNumber)->envname("RALLYBRAWL_PLAYER_WINS_PER_MINUTE");
    // RateLimiter::allow takes a whole token per event, so a burst below 1 would refuse every win:
    // at 0.5 a bucket never holds more than 0.5.
    app.add_option("--player-win-burst", c.playerWins.burst, "Wins one player may report at once")
        ->check(CLI::Range(1.0, 1e9))->envname("RALLYBRAWL_PLAYER_WIN_BURST");
    app.add_option("--address-wins-per-minute", c.addressWins.perMinute, "Wins one client address may report per minute")
        ->check(CLI::PositiveNumber)->envname("RALLYBRAWL_ADDRESS_WINS_PER_MINUTE");
    app.add_option("--address-win-burst", c.addressWins.burst, "Wins one client address may report at once")
        ->check(CLI::Range(1.0, 1e9))->envname("RALLYBRAWL_ADDRESS_WIN_BURST");
    // Seeded with the defaults, so an option left unset writes the same number of seconds back
    // after parsing.
    long idleS = c.http.idleTimeout.count();
    long requestS = c.http.requestTimeout.count();
    app.add_option("--idle-timeout", idleS, "Seconds a keep-alive connection may stay silent")
        ->check(CLI::Range(1L, 86'400L))->envname("RALLYBRAWL_IDLE_TIMEOUT");
    app.add_option("--request-timeout", requestS, "Seconds a client has to send a whole request header")
        ->check(CLI::Range(1L, 3'600L))->envname("RALLYBRAWL_REQUEST_TIMEOUT");
    app.add_option("--max-connections", c.http.maxConnections, "Client connections held at most")
        ->envname("RALLYBRAWL_MAX_CONNECTIONS");
    app.add_option("--web-root", c.webRoot, "Folder of the game's web site (scripts/web builds build-web/site), served at /")
        ->check(CLI::ExistingDirectory)->envname("RALLYBRAWL_WEB_ROOT");
    std::string accessLog = "on";
    app.add_option("--access-log", accessLog, "One log line per request")
        ->check(CLI::IsMember({"on", "off"}))->envname("RALLYBRAWL_ACCESS_LOG");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // A call for help lands here too: CLI11 throws for it, and exit prints the text and
        // returns 0, while a real mistake gives a nonzero code.
        exitCode = app.exit(e);
        return std::nullopt;
    }
    c.sqliteSync = sync == "full" ? SqliteSync::full : SqliteSync::normal;
    c.rateLimit = rate == "on";
    c.http.accessLog = accessLog == "on";
    c.http.idleTimeout = std::chrono::seconds(idleS);
    c.http.requestTimeout = std::chrono::seconds(requestS);
    // hardware_concurrency may return 0 when the count is unknown, hence the lower bound of one
    // thread.
    if (c.threads == 0) c.threads = std::max(1u, std::thread::hardware_concurrency());
    if (c.database != "sqlite" && !c.usesPostgres()) {
        std::fprintf(stderr, "--db must be \"sqlite\" or a postgresql:// URL\n");
        exitCode = 2;
        return std::nullopt;
    }
    return c;
}

}  // namespace rbserver
