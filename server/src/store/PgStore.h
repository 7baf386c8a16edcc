#pragma once
// The shared store: PostgreSQL through libpq. Any number of server processes may use one
// database; each connection adds to its own counter row of a state (see docs/server.md).
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "ops/LogWriter.h"
#include "ops/RepeatedMessage.h"
#include "store/Store.h"
#include "stream/StandingsFeed.h"

struct pg_conn;

namespace rbserver {

// Every committed batch of wins notifies this channel, right after its commit: "SERVER NAME,..."
// with the id of the server that stored it and the states it added to. Every server listens
// (PgListener) and re-reads those states.
inline constexpr const char* kStandingsChannel = "rallybrawl_standings";
// This process's id in those notifications, drawn at start.
const std::string& serverInstanceId();

// A connection with libpq's messages outside of results sent to `log`; `applicationName` (may be
// null) shows in pg_stat_activity. Throws StoreError.
pg_conn* connectPostgres(const std::string& url, LogWriter& log, const char* applicationName = nullptr);
// The counters of the states in `which` (all of them: nullptr), summed over their rows. Throws.
StandingsCounts readCounters(pg_conn* conn, const StateSet* which = nullptr);

class PgStore final : public Store {
public:
    // Counter rows per state; a connection writes the one of its shard. Each connection claims a
    // shard of its own from kFirstClaimedShard on (a PostgreSQL advisory lock held while it lives),
    // so no two connections of any servers share one. Servers of earlier releases write shards
    // 0 to 15 (a random offset per process plus the connection's index), and so does a
    // connection that finds every claimable shard taken.
    static constexpr int kSharedShards = 16;
    static constexpr int kFirstClaimedShard = 16;
    static constexpr int kClaimedShards = 1024;

    // Creates or upgrades the schema; safe when several servers start at once. What the database
    // tells a connection outside of a result (warnings, the reason it ends a connection) goes to
    // `log`.
    static void migrate(const std::string& url, LogWriter& log);

    PgStore(const std::string& url, unsigned connectionIndex, LogWriter& log);
    ~PgStore() override;
    PgStore(const PgStore&) = delete;
    PgStore& operator=(const PgStore&) = delete;

    BatchOutcome applyBatch(std::span<const WriteOp> ops, std::int64_t nowUs) override;
    StandingsCounts readStandings() override;
    bool isShared() const override { return true; }
    bool expire(std::int64_t beforeUs, std::size_t maxRows) override;
    bool expireReplays(std::int64_t beforeUs, std::size_t maxRows) override;
    int shard() const { return shard_; }

    // How long a batch whose connection was lost after it was sent waits for its outcome.
    static constexpr auto kSettleTimeout = std::chrono::seconds(10);
    static constexpr auto kSettleRetry = std::chrono::milliseconds(100);

private:
    struct BatchResult {
        bool committed = false;   // COMMIT answered
        bool commitSent = false;  // COMMIT was handed to the connection
        bool lost = false;        // the connection failed before the pipeline's end
        bool resultsRead = false; // the server's replies were read, as far as they came
        std::string xid;          // the transaction's id, once the server sent it
        std::string error;
        std::optional<BatchOutcome> counted;  // what the database says it stored
        BatchOutcome local;                   // what it would store if no report id were known
    };
    static constexpr int kXidStatement = 1;  // after BEGIN

    void ensureConnected();
    bool idleConnectionAlive();
    void dropConnection();  // the next ensureConnected() opens a fresh one
    BatchResult sendBatch(std::span<const WriteOp> ops, const std::string& now);
    // `countingStatement`: the index of the statement that answers what it stored, or -1.
    BatchResult collectResults(int commitStatement, int countingStatement);
    bool settle(const std::string& xid);  // true: committed; throws when it cannot tell
    void prepareStatements();
    void claimShard();
    std::vector<std::string> paramsOf(const WriteOp& op, const std::string& now, const char*& statement) const;
    void send(const char* statement, const std::vector<std::string>& params);
    void sendPlain(const char* sql);
    void sendReplay(const ReplayUpload& replay, const std::string& now);
    // Statements sent; `withIds`: the last of them counts what it stored.
    int sendWins(std::span<const WriteOp> ops, const std::string& now, BatchOutcome& local, bool& withIds);
    int sendCounters(const StandingsCounts& delta);
    void sendNotification(const StandingsCounts& added);

    std::string url_;
    LogWriter& log_;
    RepeatedMessage notifyFailed_;
    unsigned connectionIndex_;
    int shard_ = 0;
    pg_conn* conn_ = nullptr;
};

}  // namespace rbserver
