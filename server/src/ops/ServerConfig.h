#pragma once
// Settings of one server process, from flags or the environment (RALLYBRAWL_*).
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "http/HttpServer.h"
#include "service/RateLimiter.h"
#include "store/SqliteStore.h"

namespace rbserver {

struct ServerConfig {
    std::string listenAddress = "127.0.0.1";
    unsigned short port = 8787;
    std::string database = "sqlite";  // or a postgresql:// URL
    std::filesystem::path dataDir = "data";
    SqliteSync sqliteSync = SqliteSync::normal;
    unsigned threads = 0;  // 0: one per CPU the process may run on
    unsigned dbConnections = 4;  // PostgreSQL pool size (writer threads)
    bool rateLimit = true;
    RateLimit playerWins{6.0, 10.0};     // a bout takes longer than ten seconds
    RateLimit addressWins{600.0, 100.0}; // many players may share one address
    RateLimit addressReports{600.0, 100.0};  // registrations, push tokens, start reports
    RateLimit addressReplays{600.0, 100.0};  // a replay a bout, as a win a bout
    // Servers behind one balancer that each take this share of every limit, so that a client
    // spread over all of them gets what one server alone would allow.
    unsigned rateLimitShare = 1;
    std::size_t rateLimitKeys = 1'000'000;
    // Player buckets one address may hold. Its win limit lets at most about 1,100 players spend
    // tokens before the first of them has refilled, so real players always find room.
    std::size_t playersPerAddress = 2048;
    HttpLimits http;  // maxConnections 0: what the descriptor limit allows
    std::vector<std::string> trustedProxies;  // CIDRs whose X-Forwarded-For is believed
    std::string metricsListen;                // ADDR:PORT for /metrics alone; empty: the game's port
    std::size_t maxPendingWrites = 100'000;
    std::filesystem::path webRoot;  // the game's web site, served at "/"; empty: none
    unsigned winsRetentionDays = 90;  // then wins fold into daily counts; 0: kept for ever
    unsigned replayRetentionDays = 30;  // then replays are deleted; 0: kept for ever
    unsigned replayReaders = 2;         // threads (each a database connection) that read replays
    // Every state re-read from a shared database (other servers' wins, those of servers that send
    // no notifications too).
    std::chrono::milliseconds standingsRefresh{1000};
    StreamSettings streams;           // the standings streams

    bool usesPostgres() const;
};

// The CPUs this process may run on (its affinity mask), at least 1.
unsigned usableCpus();

// "127.0.0.1:9100", "[::1]:9100"; nullopt when malformed.
std::optional<std::pair<std::string, unsigned short>> splitHostPort(const std::string& text);

// Parses flags and environment. On --help or an error, returns nullopt and sets exitCode.
std::optional<ServerConfig> parseConfig(int argc, char** argv, int& exitCode);

}  // namespace rbserver
