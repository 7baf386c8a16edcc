// rallybrawl-server: the game's web service. See docs/server.md.
#include <sys/resource.h>

#include <csignal>
#include <exception>
#include <filesystem>
#include <memory>

#include "DataDirLock.h"
#include "GameService.h"
#include "HealthCheck.h"
#include "HttpServer.h"
#include "LogWriter.h"
#include "Metrics.h"
#include "PgStore.h"
#include "RateLimiter.h"
#include "ServerConfig.h"
#include "SqliteCheckpointer.h"
#include "SqliteStore.h"
#include "StandingsCache.h"
#include "WriteQueue.h"

namespace {

using namespace rbserver;

// Idle connections are cheap but each needs a descriptor: take all the system allows.
void raiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

std::vector<std::unique_ptr<Store>> openStores(const ServerConfig& c) {
    std::vector<std::unique_ptr<Store>> stores;
    if (c.usesPostgres()) {
        PgStore::migrate(c.database);
        for (unsigned i = 0; i < c.dbConnections; ++i) stores.push_back(std::make_unique<PgStore>(c.database, i));
    } else {
        stores.push_back(std::make_unique<SqliteStore>(c.dataDir / SqliteStore::kFileName, c.sqliteSync));
    }
    return stores;
}

sigset_t stopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

int serve(const ServerConfig& c, LogWriter& log) {
    std::unique_ptr<DataDirLock> folderLock;
    if (!c.usesPostgres()) {
        std::filesystem::create_directories(c.dataDir);
        folderLock = std::make_unique<DataDirLock>(c.dataDir);
    }
    StandingsCache standings;
    Metrics metrics;
    metrics.watchLog(log);
    WriteQueue writes(openStores(c), standings, metrics, log, {.maxPending = c.maxPendingWrites});
    HealthCheck health(writes);
    std::unique_ptr<SqliteCheckpointer> checkpointer;
    if (!c.usesPostgres())
        checkpointer = std::make_unique<SqliteCheckpointer>(c.dataDir / SqliteStore::kFileName, log,
                                                            [&health](const std::string& error) {
                                                                health.reportBackgroundWork(error);
                                                            });
    std::unique_ptr<RateLimiter> perPlayer, perAddress;
    if (c.rateLimit) {
        perPlayer = std::make_unique<RateLimiter>(c.playerWins, c.rateLimitKeys);
        perAddress = std::make_unique<RateLimiter>(c.addressWins, c.rateLimitKeys);
    }
    GameService service(writes, standings, metrics, health, {perPlayer.get(), perAddress.get()});
    HttpServer http(service, metrics, log, c.http, c.threads);
    const unsigned short port = http.listen(c.listenAddress, c.port);

    http.start();
    log.message("rallybrawl-server listening on " + c.listenAddress + ":" + std::to_string(port) +
                " (" + (c.usesPostgres() ? "postgresql" : "sqlite") + ", " + std::to_string(c.threads) +
                " threads, rate limit " + (c.rateLimit ? "on" : "off") + ")");
    const sigset_t signals = stopSignals();
    int signal = 0;
    sigwait(&signals, &signal);
    log.message("stopping: finishing requests in flight");
    http.stop();
    http.wait();
    writes.stop();
    checkpointer.reset();
    log.message("stopped");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int exitCode = 0;
    const auto config = rbserver::parseConfig(argc, argv, exitCode);
    if (!config) return exitCode;
    std::signal(SIGPIPE, SIG_IGN);
    // A file-size limit (or a quota) must fail the write that passes it, not end the service.
    std::signal(SIGXFSZ, SIG_IGN);
    // Only the main thread takes the stop signals (sigwait): every thread inherits this mask.
    const sigset_t signals = stopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    raiseDescriptorLimit();
    rbserver::LogWriter log(2);
    try {
        return serve(*config, log);
    } catch (const std::exception& e) {
        log.message(std::string{"rallybrawl-server cannot run: "} + e.what());
        return 1;
    }
}
