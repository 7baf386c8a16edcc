// rallybrawl-server: the game's web service. See docs/server.md.
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <exception>
#include <filesystem>
#include <memory>

#include "http/ClientAddress.h"
#include "http/HttpServer.h"
#include "http/StaticFiles.h"
#include "ops/LogWriter.h"
#include "ops/Metrics.h"
#include "ops/ServerConfig.h"
#include "service/GameService.h"
#include "service/HealthCheck.h"
#include "service/RateLimiter.h"
#include "service/StandingsCache.h"
#include "store/DataDirLock.h"
#include "store/DataDirWatch.h"
#include "store/PgListener.h"
#include "store/PgStore.h"
#include "store/ReplayReads.h"
#include "store/SqliteCheckpointer.h"
#include "store/SqliteStore.h"
#include "store/WriteQueue.h"
#include "stream/StandingsFeed.h"

namespace {

using namespace rbserver;

// Bounds only the computed default; a number given with --max-connections is not held to it.
constexpr std::size_t kMostConnections = 60'000;
// Descriptors kept for what is not a client: the log, the database, listeners, the lock.
constexpr std::size_t kReservedDescriptors = 128;

// Idle connections are cheap but each needs a descriptor: take all the system allows, and
// return how many that is.
std::size_t raiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
        // Read back because setrlimit may fail: the number returned is the limit in force, not the
        // one hoped for.
        getrlimit(RLIMIT_NOFILE, &limit);
    }
    return static_cast<std::size_t>(limit.rlim_cur);
}

// Without --max-connections, as many clients as leave room for the server's own descriptors.
std::size_t connectionCap(const ServerConfig& c, std::size_t descriptors) {
    if (c.http.maxConnections > 0) return c.http.maxConnections;
    const std::size_t reserved = kReservedDescriptors + c.dbConnections + c.replayReaders;
    // With 1024 descriptors, 4 database connections and 2 replay readers, 128 + 4 + 2 = 134 are
    // reserved and 890 clients fit. The comparison comes before the subtraction because unsigned
    // values would wrap to a huge number; a limit below the reserve still leaves one client.
    return std::clamp<std::size_t>(descriptors > reserved ? descriptors - reserved : 1, 1, kMostConnections);
}

TrustedProxies trustedProxies(const ServerConfig& c) {
    std::vector<Cidr> proxies;
    for (const auto& text : c.trustedProxies) proxies.push_back(*parseCidr(text));
    return TrustedProxies(std::move(proxies));
}

// `restartLog`: for SQLite, where the checkpointer asks the writer to restart the log.
std::vector<std::unique_ptr<Store>> openStores(const ServerConfig& c, LogWriter& log,
                                               SqliteStore::LogRestartRequest& restartLog) {
    std::vector<std::unique_ptr<Store>> stores;
    if (c.usesPostgres()) {
        // Runs once, before the first store is made, so that each connection finds the schema
        // ready.
        PgStore::migrate(c.database, log);
        for (unsigned i = 0; i < c.dbConnections; ++i) stores.push_back(std::make_unique<PgStore>(c.database, i, log));
    } else {
        // SQLite gets a single store, whatever dbConnections says.
        auto store = std::make_unique<SqliteStore>(c.dataDir / SqliteStore::kFileName, c.sqliteSync);
        // Fetched before the store is moved into the list, as `store` is null afterwards.
        restartLog = store->logRestartRequest();
        stores.push_back(std::move(store));
    }
    return stores;
}

// The replay readers' connections, opened once the schema is in place.
std::vector<std::unique_ptr<ReplaySource>> replaySources(const ServerConfig& c, LogWriter& log) {
    std::vector<std::unique_ptr<ReplaySource>> sources;
    for (unsigned i = 0; i < c.replayReaders; ++i) {
        if (c.usesPostgres()) sources.push_back(std::make_unique<PgReplaySource>(c.database, log));
        else sources.push_back(std::make_unique<SqliteReplaySource>(c.dataDir / SqliteStore::kFileName));
    }
    return sources;
}

// Shared by main(), which blocks these signals, and serve(), which waits for them: the two sets
// must be the same.
sigset_t stopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

// Builds the service from the storage up, runs it until a stop signal, then stops it from the
// network down. The order of the locals matters: later ones hold references or pointers to earlier
// ones, and C++ destroys them in reverse. An exception on the way unwinds what was built and
// reaches main().
int serve(const ServerConfig& c, LogWriter& log, std::size_t descriptors) {
    std::unique_ptr<DataDirLock> folderLock;
    if (!c.usesPostgres()) {
        std::filesystem::create_directories(c.dataDir);
        // Taken before the database is opened and, being declared first, destroyed after
        // everything that uses the folder. The folder has to exist first.
        folderLock = std::make_unique<DataDirLock>(c.dataDir, c.dataDir / SqliteStore::kFileName);
    }
    // The streams' feed learns of every change of the cache, the first load included.
    StandingsFeed feed(c.streams.history);
    StandingsCache standings;
    // Must be registered before the write queue is built, or the feed would miss the first load.
    standings.watch([&feed](const StandingsCounts& counts) { feed.update(counts); });
    Metrics metrics;
    metrics.watchLog(log);
    SqliteStore::LogRestartRequest restartLog;
    // openStores() also fills restartLog, which the checkpointer needs further down. With
    // PostgreSQL it keeps its default value.
    WriteQueue writes(openStores(c, log, restartLog), standings, metrics, log,
                      {.maxPending = c.maxPendingWrites,
                       .sharedRefresh = c.standingsRefresh,
                       .winsRetention = std::chrono::days(c.winsRetentionDays),
                       .replayRetention = std::chrono::days(c.replayRetentionDays)});
    // Comes after the write queue, whose stores have by then put the schema in place.
    ReplayReads replays(replaySources(c, log), log, {.retention = std::chrono::days(c.replayRetentionDays)});
    metrics.watchWrites([&writes] { return writes.waiting(); });
    feed.cut();  // the loaded standings: the first event of the first stream
    HealthCheck health(writes);
    std::unique_ptr<SqliteCheckpointer> checkpointer;
    if (!c.usesPostgres())
        checkpointer = std::make_unique<SqliteCheckpointer>(c.dataDir / SqliteStore::kFileName, restartLog, log,
                                                            [&health](const std::string& error) {
                                                                health.reportBackgroundWork(error);
                                                            });
    // These stay null when rate limiting is off, and the service is given the null pointers.
    std::unique_ptr<RateLimiter> perPlayer, addressWins, addressReports, addressReplays;
    if (c.rateLimit) {
        perPlayer = std::make_unique<RateLimiter>(c.playerWins, c.rateLimitKeys, c.playersPerAddress);
        addressWins = std::make_unique<RateLimiter>(c.addressWins, c.rateLimitKeys);
        addressReports = std::make_unique<RateLimiter>(c.addressReports, c.rateLimitKeys);
        addressReplays = std::make_unique<RateLimiter>(c.addressReplays, c.rateLimitKeys);
    }
    GameService service(writes, standings, metrics, health,
                        {perPlayer.get(), addressWins.get(), addressReports.get(), addressReplays.get()});
    service.readReplaysFrom(&replays);
    std::unique_ptr<DataDirWatch> folderWatch;
    // The lock exists only with SQLite, so this also leaves PostgreSQL without a folder watch.
    if (folderLock) {
        folderWatch = std::make_unique<DataDirWatch>(*folderLock, log, [&health](const std::string& problem) {
            health.reportDataFolder(problem);
        });
        service.watchDataFolder(folderWatch.get());
    }
    HttpLimits limits = c.http;
    limits.maxConnections = connectionCap(c, descriptors);
    // Built before any port is opened: a bad web root throws here and the start fails without
    // having listened.
    const std::unique_ptr<StaticFiles> site = c.webRoot.empty() ? nullptr : std::make_unique<StaticFiles>(c.webRoot);
    HttpServer http(service, metrics, log, limits, trustedProxies(c), c.threads);
    http.setStaticFiles(site.get());
    http.setFeed(feed, c.streams);
    // The port returned, not the configured one, is what the log reports.
    const unsigned short port = http.listen(c.listenAddress, c.port);
    if (const auto metricsAt = splitHostPort(c.metricsListen)) {
        const unsigned short metricsPort = http.listen(metricsAt->first, metricsAt->second, ListenerRole::metrics);
        log.message("metrics on " + metricsAt->first + ":" + std::to_string(metricsPort));
    }

    // Other servers' wins on a shared database, as they commit (SQLite has but this server).
    std::unique_ptr<PgListener> listener;
    // Made after the queue and the cache it works on, and before the first request is taken.
    if (c.usesPostgres()) listener = std::make_unique<PgListener>(c.database, writes, standings, log);
    http.start();
    log.message("rallybrawl-server listening on " + c.listenAddress + ":" + std::to_string(port) +
                " (" + (c.usesPostgres() ? "postgresql" : "sqlite") + ", " + std::to_string(c.threads) +
                " threads, rate limit " + (c.rateLimit ? "on" : "off") + ")" +
                (site ? ", web site from " + site->root().string() : ""));
    const sigset_t signals = stopSignals();
    int signal = 0;
    // Works because main() blocked these signals before the threads began. One that arrives during
    // startup stays pending and is taken here at once, so the server starts fully and then stops
    // in order.
    sigwait(&signals, &signal);
    log.message("stopping: finishing requests in flight");
    // The order follows the flow of work. The HTTP side ends first, so that requests in flight
    // still find the readers and the writer running; then the listener, which uses the queue, then
    // the readers and the writer. The checkpointer goes last, as it hands its requests to the
    // writer.
    http.stop();
    http.wait();
    listener.reset();
    replays.stop();
    writes.stop();
    checkpointer.reset();
    log.message("stopped");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int exitCode = 0;
    // No config means that there is nothing to run; parseConfig() has then set the exit code.
    const auto config = rbserver::parseConfig(argc, argv, exitCode);
    if (!config) return exitCode;
    // Writing to a connection the client has closed then fails with EPIPE instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    // A file-size limit (or a quota) must fail the write that passes it, not end the service.
    std::signal(SIGXFSZ, SIG_IGN);
    // Only the main thread takes the stop signals (sigwait): every thread inherits this mask.
    const sigset_t signals = stopSignals();
    // Has to come before the first thread is started: a thread with these signals unblocked could
    // be given one, and the default action would end the process without the orderly stop.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    const std::size_t descriptors = raiseDescriptorLimit();
    // Descriptor 2 is standard error. The log is made outside serve(), so it outlives everything
    // there and can still report why the start failed.
    rbserver::LogWriter log(2);
    try {
        return serve(*config, log, descriptors);
    } catch (const std::exception& e) {
        log.message(std::string{"rallybrawl-server cannot run: "} + e.what());
        return 1;
    }
}
