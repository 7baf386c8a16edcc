#pragma once
// The shared store: PostgreSQL through libpq. Any number of server processes may use one
// database; each connection adds to its own counter row of a state (see docs/server.md).
#include <string>
#include <vector>

#include "Store.h"

struct pg_conn;

namespace rbserver {

class PgStore final : public Store {
public:
    // Counter rows per state; a connection writes the one chosen by its shard.
    static constexpr int kCounterShards = 16;

    // Creates or upgrades the schema; safe when several servers start at once.
    static void migrate(const std::string& url);

    PgStore(const std::string& url, unsigned connectionIndex);
    ~PgStore() override;
    PgStore(const PgStore&) = delete;
    PgStore& operator=(const PgStore&) = delete;

    void applyBatch(std::span<const WriteOp> ops, std::int64_t nowUs) override;
    StandingsCounts readStandings() override;
    bool isShared() const override { return true; }

private:
    void ensureConnected();
    void prepareStatements();
    std::vector<std::string> paramsOf(const WriteOp& op, const std::string& now, const char*& statement) const;
    void send(const char* statement, const std::vector<std::string>& params);
    void sendPlain(const char* sql);
    void sendWins(std::span<const WriteOp> ops, const std::string& now, StandingsCounts& delta);
    void sendCounters(const StandingsCounts& delta);
    std::string collectResults();

    std::string url_;
    int shard_;
    pg_conn* conn_ = nullptr;
};

}  // namespace rbserver
