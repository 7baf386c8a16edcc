/*
 * Turns the command line and the environment into a ServerConfig. settingsOf() lists every setting
 * with a pointer into the config, addSetting() registers each one with CLI11, and parsing then
 * writes the values through those pointers. parseConfig() runs these steps in order and afterwards
 * works out the values that depend on others, namely the shared rate limits and the thread count.
 * The config must stay at the same address until parsing is done.
 */
#include "ops/ServerConfig.h"

#include <sched.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <thread>
#include <optional>
#include <variant>

#include "http/ClientAddress.h"
#include "ops/LogWriter.h"

namespace rbserver {
namespace {

// Where a setting's value goes. Most are read as they are; a few are words or units that become
// another type once read.
struct OnOff {
    // Wrapped in a type of its own so that addSetting() reads the words on and off instead of
    // CLI11's own spellings of a bool.
    bool* value;
};
// Given as a whole number of seconds. Being a separate type from Millis, it tells addSetting()
// which unit the number is in.
struct Seconds {
    std::chrono::seconds* value;
};
struct Millis {
    std::chrono::milliseconds* value;
};
// Given in MiB and stored in bytes; a bare std::uint64_t pointer would not say that the number has
// to be scaled.
struct Mebibytes {
    std::uint64_t* bytes;
};
// Given as the word normal or full and stored as the enum.
struct SyncMode {
    SqliteSync* value;
};
using Target = std::variant<std::string*, std::filesystem::path*, unsigned*, unsigned short*, std::size_t*, double*,
                            std::vector<std::string>*, OnOff, Seconds, Millis, Mebibytes, SyncMode>;

// One setting: a flag, the environment variable named after it (--data-dir: RALLYBRAWL_DATA_DIR),
// its help and the values it takes.
struct Setting {
    // Without the leading dashes: addSetting() adds them, and variableOf() derives the environment
    // name from the same text, so renaming a flag renames its variable too.
    const char* flag;
    const char* help;
    Target target;
    // Empty when any value that parses as the target's type will do.
    std::optional<CLI::Validator> check{};
    bool list = false;  // repeatable, or comma-separated in the environment
};

template <typename T>
CLI::Validator range(T least, T most) {
    // Both ends are allowed values. T comes from the arguments, so limits with fractions are
    // written as range(1.0, 1e9).
    return CLI::Range(least, most);
}

// As CLI11 expects of a validator, an empty string means the value is accepted and any other text
// is the error shown.
const CLI::Validator kCidr(
    [](const std::string& text) { return parseCidr(text) ? std::string{} : "not an address or CIDR"; }, "CIDR");
const CLI::Validator kHostPort(
    [](const std::string& text) {
        return splitHostPort(text) ? std::string{} : "must be ADDR:PORT, e.g. 127.0.0.1:9100 or [::1]:9100";
    },
    "ADDR:PORT");
// Looks only at how a URL starts; the rest is not examined here. The two schemes must match those
// in ServerConfig::usesPostgres(), or a value accepted here would be taken for SQLite there.
const CLI::Validator kDatabase(
    [](const std::string& text) {
        return text == "sqlite" || text.starts_with("postgresql://") || text.starts_with("postgres://")
                   ? std::string{}
                   : "must be \"sqlite\" or a postgresql:// URL";
    },
    "DATABASE");

// The returned settings point into c, which must neither move nor go away before parsing is over.
// The values c holds at this moment are the ones most options show as their defaults, so anything
// that changes a default has to come first.
std::vector<Setting> settingsOf(ServerConfig& c) {
    HttpLimits& h = c.http;
    StreamSettings& s = c.streams;
    return {
        {"listen", "Address to listen on", &c.listenAddress},
        {"port", "TCP port (0 picks a free one)", &c.port},
        {"db",
         "Database: \"sqlite\" (a file in --data-dir) or a postgresql:// URL; prefer the environment for URLs that "
         "hold a password",
         &c.database, kDatabase},
        {"data-dir", "Folder of the SQLite database", &c.dataDir},
        {"sqlite-sync", "SQLite synchronous mode: normal survives a crash of the process, full also a power loss",
         SyncMode{&c.sqliteSync}, CLI::IsMember({"normal", "full"})},
        {"threads", "HTTP threads (0: one per CPU the process may run on)", &c.threads},
        {"db-connections", "PostgreSQL connections (writer threads)", &c.dbConnections, range(1, 256)},
        {"rate-limit", "Rate limits on every report (off for load tests)", OnOff{&c.rateLimit},
         CLI::IsMember({"on", "off"})},
        {"player-wins-per-minute", "Wins one player may report per minute", &c.playerWins.perMinute,
         CLI::PositiveNumber},
        {"player-win-burst", "Wins one player may report at once", &c.playerWins.burst, range(1.0, 1e9)},
        {"address-wins-per-minute", "Wins one client address may report per minute", &c.addressWins.perMinute,
         CLI::PositiveNumber},
        {"address-win-burst", "Wins one client address may report at once", &c.addressWins.burst, range(1.0, 1e9)},
        {"address-reports-per-minute",
         "Registrations, push-token uploads and start reports one client address may send per minute",
         &c.addressReports.perMinute, CLI::PositiveNumber},
        {"address-report-burst", "Such reports one client address may send at once", &c.addressReports.burst,
         range(1.0, 1e9)},
        {"address-replays-per-minute", "Replays one client address may upload per minute", &c.addressReplays.perMinute,
         CLI::PositiveNumber},
        {"address-replay-burst", "Replays one client address may upload at once", &c.addressReplays.burst,
         range(1.0, 1e9)},
        {"rate-limit-share", "Servers behind one balancer: each divides every rate limit (and burst) by this",
         &c.rateLimitShare, range(1, 10'000)},
        {"rate-limit-keys", "Buckets each limit keeps at most; when all are busy, new players or addresses wait",
         &c.rateLimitKeys, range(64, 100'000'000)},
        {"trusted-proxy",
         "A proxy (CIDR, repeatable) whose X-Forwarded-For names the client; others' is ignored, and a trusted "
         "proxy's request that names no client is refused",
         &c.trustedProxies, kCidr, true},
        {"metrics-listen", "ADDR:PORT that serves /metrics (and /healthz) instead of the game's port",
         &c.metricsListen, kHostPort},
        {"metrics-max-connections", "Connections the --metrics-listen port holds, apart from --max-connections",
         &h.maxMetricsConnections, range(1, 100'000)},
        {"idle-timeout", "Seconds a keep-alive connection may stay silent", Seconds{&h.idleTimeout},
         range(1, 86'400)},
        {"request-timeout", "Seconds a client has to send a whole request header", Seconds{&h.requestTimeout},
         range(1, 3'600)},
        {"drain-seconds",
         "Seconds a stop (SIGTERM) waits for requests in flight before it closes their connections",
         Seconds{&h.drain}, range(0, 3'600)},
        {"max-connections",
         "Client connections held at most (0: as many as the descriptor limit leaves room for)", &h.maxConnections},
        {"max-connections-per-address",
         "Connections one client address (an IPv6 /64) may hold; trusted proxies are exempt",
         &h.maxConnectionsPerAddress, range(1, 1'000'000)},
        {"web-root", "Folder of the game's web site (scripts/web builds build-web/site), served at /", &c.webRoot,
         CLI::ExistingDirectory},
        {"static-budget-mb",
         "MiB of the web site's files sent and not yet read by their clients, all of them together; beyond it a "
         "request for a file is answered 503",
         Mebibytes{&h.staticBudgetBytes}, range(1, 1'000'000)},
        {"access-log", "One log line per request", OnOff{&h.accessLog}, CLI::IsMember({"on", "off"})},
        {"access-log-bytes-per-minute",
         "Bytes of request lines the access log writes a minute at most, all requests together; the rest are "
         "counted in /metrics (0: no limit)",
         &h.accessLogBytesPerMinute},
        {"access-log-rate",
         "Request lines of one endpoint and status written a second at most; the rest are counted in /metrics "
         "(0: every line)",
         &h.accessLogLinesPerSecond},
        {"wins-retention",
         "Days a win is kept as it was reported (and a report id remembered); older wins are folded into daily "
         "counts per state and party (0: keep every win)",
         &c.winsRetentionDays, range(0, 100'000)},
        {"replay-retention", "Days an uploaded replay is kept and served; older ones are deleted (0: keep every replay)",
         &c.replayRetentionDays, range(0, 100'000)},
        {"replay-readers", "Threads that read replay files for GET replays/ID, each with a database connection of its own",
         &c.replayReaders, range(1, 64)},
        {"stream-interval-ms",
         "Milliseconds between two events of a standings stream at least (changes in between go out together)",
         Millis{&s.interval}, range(10, 60'000)},
        {"stream-heartbeat-ms",
         "Milliseconds between two comment lines that keep an idle standings stream open through proxies",
         Millis{&s.heartbeat}, range(10, 600'000)},
        {"stream-threads", "Threads that write the standings streams (0: a quarter of the HTTP threads, at least one)",
         &s.threads, range(0, 256)},
        {"stream-history",
         "Change sets kept for streams that reconnect with Last-Event-ID (older ids get every state's line)",
         &s.history, range(1, 1'000'000)},
        {"stream-share", "Percent of the connection cap that standings streams may hold (the rest is left to "
                         "requests)",
         &s.connectionSharePercent, range(1, 100)},
        {"max-streams-per-address", "Standings streams one client address (an IPv6 /64) may hold",
         &s.maxPerAddress, range(1, 1'000'000)},
        {"max-streams-per-48", "Standings streams the addresses of one IPv6 /48 may hold together", &s.maxPer48,
         range(1, 1'000'000)},
        {"stream-lifetime-seconds",
         "Seconds a standings stream stays open; then it ends and its client reconnects with its last event's id",
         Seconds{&s.lifetime}, range(1, 86'400 * 7)},
        {"standings-refresh-ms",
         "Milliseconds between two re-reads of every state's counts on PostgreSQL (other servers' wins also come "
         "as they commit, through notifications)",
         Millis{&c.standingsRefresh}, range(100, 3'600'000)},
    };
}

std::string variableOf(std::string_view flag) {
    std::string name = "RALLYBRAWL_";
    // For example, max-streams-per-48 becomes RALLYBRAWL_MAX_STREAMS_PER_48. The cast to unsigned
    // char is there because toupper() is undefined for negative values.
    for (const char ch : flag) name += ch == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return name;
}

// The option for a target that CLI11 reads as it is.
template <typename T>
CLI::Option* addPlain(CLI::App& app, const std::string& name, T* value, const std::string& help) {
    // CLI11 keeps a reference to the variable and writes to it while parsing; the value it holds
    // now is captured as the default shown in the help.
    return app.add_option(name, *value, help);
}

// The option for a target read as another type first: `convert` runs once the value is parsed.
template <typename Raw, typename Convert>
CLI::Option* addConverted(CLI::App& app, const std::string& name, const std::string& help, std::string shown,
                          Convert convert) {
    // With a function in place of a variable, CLI11 has no value to read the default from, so the
    // text is passed in. default_str() only sets what the help shows: convert does not run for a
    // setting that was not given, and the config keeps the value it had.
    return app.add_option_function<Raw>(name, convert, help)->default_str(std::move(shown));
}

// Picks the way to read a setting from the type of its target. The lambdas copy the target's
// pointer, not the Setting, because they run during parsing, when the list of settings is already
// gone.
CLI::Option* addSetting(CLI::App& app, const Setting& setting) {
    const std::string name = std::string{"--"} + setting.flag;
    const std::string help = setting.help;
    CLI::Option* option = std::visit(
        [&](auto target) -> CLI::Option* {
            using T = decltype(target);
            // if constexpr compiles just the branch that fits the type, which is needed as the
            // wrappers have different members. A target that matches no wrapper falls through to
            // addPlain(), so a new wrapper type needs a branch of its own.
            if constexpr (std::is_same_v<T, OnOff>) {
                // Any word but "on" would mean off; the IsMember check in settingsOf() is what
                // limits the words to these two.
                return addConverted<std::string>(app, name, help, *target.value ? "on" : "off",
                                                 [v = target.value](const std::string& word) { *v = word == "on"; });
            } else if constexpr (std::is_same_v<T, SyncMode>) {
                // The default shown is a fixed word, not read from the config, so it has to be
                // kept in step with the field's initial value.
                return addConverted<std::string>(app, name, help, "normal", [v = target.value](const std::string& word) {
                    *v = word == "full" ? SqliteSync::full : SqliteSync::normal;
                });
            } else if constexpr (std::is_same_v<T, Seconds>) {
                return addConverted<long>(app, name, help, std::to_string(target.value->count()),
                                          [v = target.value](long n) { *v = std::chrono::seconds(n); });
            } else if constexpr (std::is_same_v<T, Millis>) {
                return addConverted<long>(app, name, help, std::to_string(target.value->count()),
                                          [v = target.value](long n) { *v = std::chrono::milliseconds(n); });
            } else if constexpr (std::is_same_v<T, Mebibytes>) {
                // A shift by 20 multiplies by 1,048,576: 64 is stored as 67,108,864 bytes and
                // shown again as 64. The largest value settingsOf() allows, 1,000,000 MiB, is far
                // from overflowing 64 bits.
                return addConverted<std::uint64_t>(app, name, help, std::to_string(*target.bytes >> 20),
                                                   [v = target.bytes](std::uint64_t n) { *v = n << 20; });
            } else {
                return addPlain(app, name, target, help);
            }
        },
        setting.target);
    // The variable is consulted only when the flag is not on the command line, so the flag wins
    // when both are set.
    option->envname(variableOf(setting.flag));
    if (setting.check) option->check(*setting.check);
    if (setting.list) option->delimiter(',');
    return option;
}

// A setting's error names its value, which may hold anything: it is written escaped like every
// log line, so that it cannot forge lines of the log it goes to.
void printError(std::string_view text) {
    std::string line;
    LogWriter::appendSanitized(line, text);
    // The line breaks are added after escaping, which would have turned them into \x0a like any in
    // the message itself.
    std::fprintf(stderr, "%s\nRun with --help for more information.\n", line.c_str());
}

}  // namespace

unsigned usableCpus() {
    // A CPU mask (taskset, a container's cpuset) allows fewer CPUs than the machine has.
    cpu_set_t set;
    // Falls through when the call fails, as it does when the kernel's mask is larger than
    // cpu_set_t. hardware_concurrency() may return 0 when it can't tell, hence the minimum of 1.
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return static_cast<unsigned>(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

bool ServerConfig::usesPostgres() const {
    // Everything else counts as SQLite; after parseConfig() that can only be the word "sqlite" if
    // the value was given as a setting.
    return database.starts_with("postgresql://") || database.starts_with("postgres://");
}

// Returns nothing when the program should end at once, with exitCode set to what it should return;
// on success exitCode is left untouched.
std::optional<ServerConfig> parseConfig(int argc, char** argv, int& exitCode) {
    ServerConfig c;
    c.http.maxConnections = 0;  // what the descriptor limit allows, found at start
    CLI::App app{"rallybrawl-server: the Rallybrawl web service (standings and fight reports)"};
    // Has to come before the options are added, since CLI11 applies these defaults only to options
    // made afterwards.
    app.option_defaults()->always_capture_default();
    for (const Setting& setting : settingsOf(c)) addSetting(app, setting);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports a request for help as an exception too, with exit code 0; app.exit()
        // prints the help text and returns that code.
        if (e.get_exit_code() == 0) {  // --help
            exitCode = app.exit(e);
        } else {
            printError(e.what());
            exitCode = e.get_exit_code();
        }
        return std::nullopt;
    }
    // Done after parsing, when the share is final whatever order the flags came in. With a share
    // of 4, 60 a minute and a burst of 20 become 15 and 5, while a burst of 3 would become 0.75
    // and is raised to 1. The check on rate-limit-share keeps the divisor at 1 or more.
    for (RateLimit* limit : {&c.playerWins, &c.addressWins, &c.addressReports, &c.addressReplays}) {
        limit->perMinute /= c.rateLimitShare;
        limit->burst = std::max(1.0, limit->burst / c.rateLimitShare);  // one report at least
    }
    // Resolved here, so a config that is returned never holds 0 threads.
    if (c.threads == 0) c.threads = usableCpus();
    return c;
}

std::optional<std::pair<std::string, unsigned short>> splitHostPort(const std::string& text) {
    // The last colon is the one before the port, as an IPv6 address has colons of its own:
    // [::1]:9100 splits into [::1] and 9100. An empty host or port is refused, so host.front()
    // below has a character to read.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return std::nullopt;
    std::string host = text.substr(0, colon);
    if (host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    unsigned port = 0;
    const char* digits = text.data() + colon + 1;
    const auto [end, ec] = std::from_chars(digits, text.data() + text.size(), port);
    // The whole rest must be digits, so 9100x is refused, as is a sign or a space. Parsing into a
    // wider type lets 70000 be seen as too large instead of wrapping to 4464; port 0 is accepted.
    if (ec != std::errc{} || end != text.data() + text.size() || port > 65535) return std::nullopt;
    boost::system::error_code bad;
    // Takes numeric addresses only and looks up no names, so localhost:9100 is refused. This also
    // catches leftovers such as the empty host of []:9100.
    boost::asio::ip::make_address(host, bad);
    if (bad) return std::nullopt;
    return std::pair{host, static_cast<unsigned short>(port)};
}

}  // namespace rbserver
