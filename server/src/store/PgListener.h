#pragma once
// Wins stored by other servers on the same PostgreSQL database, as they commit: a connection of
// its own LISTENs for the notification each committed batch sends (PgStore), and re-reads the
// states named there, at most once per kMinRereadInterval, into the standings cache, from which
// they reach this server's streams. After the connection was lost (notifications sent meanwhile
// are lost with it) it re-reads every state once it listens again. The writers' refresh once a
// second stays as it was, for servers of earlier releases that send no notifications.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "ops/LogWriter.h"
#include "ops/RepeatedMessage.h"
#include "service/StandingsCache.h"
#include "store/WriteQueue.h"
#include "stream/StandingsFeed.h"

struct pg_conn;

namespace rbserver {

class PgListener {
public:
    static constexpr auto kMinRereadInterval = std::chrono::milliseconds(100);
    static constexpr auto kRetryMin = std::chrono::milliseconds(100);  // reconnecting, doubling
    static constexpr auto kRetryMax = std::chrono::seconds(2);
    static constexpr const char* kApplicationName = "rallybrawl-server standings listener";

    PgListener(std::string url, WriteQueue& writes, StandingsCache& cache, LogWriter& log);
    ~PgListener();  // stops listening
    PgListener(const PgListener&) = delete;
    PgListener& operator=(const PgListener&) = delete;

private:
    void run();
    void connect();  // LISTEN, then every state re-read
    void drop();
    StateSet takeNotifications();
    void reread(const StateSet& which);
    // Waits for the connection's socket (or the stop) for at most `timeout` (negative: no limit).
    void waitForInput(std::chrono::milliseconds timeout);

    std::string url_;
    WriteQueue& writes_;
    StandingsCache& cache_;
    LogWriter& log_;
    RepeatedMessage failed_;
    pg_conn* conn_ = nullptr;
    bool lost_ = false;  // since the last connection: say so when listening again
    int stopPipe_[2] = {-1, -1};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace rbserver
