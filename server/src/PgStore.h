#pragma once
// The shared store: PostgreSQL through libpq. Any number of server processes may use one
// database; each connection adds to its own counter row of a state (see docs/server.md).
#include <string>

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
    void exec(const char* sql);
    void applyOne(const WriteOp& op, const std::string& now);
    void insertWins(std::span<const WriteOp> ops, const std::string& now, StandingsCounts& delta);
    void addCounters(const StandingsCounts& delta);

    std::string url_;
    int shard_;
    pg_conn* conn_ = nullptr;
};

}  // namespace rbserver
