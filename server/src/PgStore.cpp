#include "PgStore.h"

#include <libpq-fe.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string_view>
#include <thread>
#include <vector>

namespace rbserver {
namespace {

constexpr long kMigrationLockKey = 0x52424d47;  // held while one server migrates

constexpr std::array<const char*, kSchemaVersion> kMigrations = {
    R"sql(
    CREATE TABLE players (
        player_id    text PRIMARY KEY,
        push_token   text NOT NULL DEFAULT '',
        device_model text NOT NULL DEFAULT '',
        device_name  text NOT NULL DEFAULT '',
        created_us   bigint NOT NULL,
        updated_us   bigint NOT NULL);
    CREATE TABLE app_starts (
        id         bigserial PRIMARY KEY,
        player_id  text NOT NULL,
        started_us bigint NOT NULL);
    CREATE TABLE wins (
        id           bigserial PRIMARY KEY,
        state_name   text NOT NULL,
        party        text NOT NULL,
        fight_time_s double precision NOT NULL,
        player_id    text NOT NULL,
        created_us   bigint NOT NULL);
    CREATE TABLE state_counters (
        state_name text NOT NULL,
        shard      smallint NOT NULL,
        democratic bigint NOT NULL DEFAULT 0,
        republican bigint NOT NULL DEFAULT 0,
        PRIMARY KEY (state_name, shard));
    )sql",
    // 2: the row /healthz rewrites to prove that the database takes writes.
    R"sql(
    CREATE TABLE health_probe (
        id         integer PRIMARY KEY,
        checked_us bigint NOT NULL);
    )sql",
};

// An empty token means "none known yet" and never clears a stored one.
constexpr const char* kUpsertPlayer = R"sql(
    INSERT INTO players (player_id, push_token, device_model, device_name, created_us, updated_us)
    VALUES ($1, $2, $3, $4, $5, $5)
    ON CONFLICT (player_id) DO UPDATE SET
        push_token = CASE WHEN EXCLUDED.push_token <> '' THEN EXCLUDED.push_token
                          ELSE players.push_token END,
        device_model = EXCLUDED.device_model, device_name = EXCLUDED.device_name,
        updated_us = EXCLUDED.updated_us)sql";
constexpr const char* kUpsertToken = R"sql(
    INSERT INTO players (player_id, push_token, created_us, updated_us) VALUES ($1, $2, $3, $3)
    ON CONFLICT (player_id) DO UPDATE SET
        push_token = CASE WHEN EXCLUDED.push_token <> '' THEN EXCLUDED.push_token
                          ELSE players.push_token END,
        updated_us = EXCLUDED.updated_us)sql";
constexpr const char* kInsertStart = "INSERT INTO app_starts (player_id, started_us) VALUES ($1, $2)";
// A batch's wins go in with one statement whatever their number: one array per column, so the
// server parses, plans and executes one statement per batch instead of one per row.
constexpr const char* kInsertWins = R"sql(
    INSERT INTO wins (state_name, party, fight_time_s, player_id, created_us)
    SELECT w.state_name, w.party, w.fight_time_s, w.player_id, $1::bigint
    FROM unnest($2::text[], $3::text[], $4::double precision[], $5::text[])
         AS w(state_name, party, fight_time_s, player_id))sql";
// Every state's summed addition in one statement; rows are taken in array (table) order.
constexpr const char* kAddCounters = R"sql(
    INSERT INTO state_counters (state_name, shard, democratic, republican)
    SELECT c.state_name, $1::smallint, c.democratic, c.republican
    FROM unnest($2::text[], $3::bigint[], $4::bigint[]) WITH ORDINALITY
         AS c(state_name, democratic, republican, position)
    ORDER BY c.position
    ON CONFLICT (state_name, shard) DO UPDATE SET
        democratic = state_counters.democratic + EXCLUDED.democratic,
        republican = state_counters.republican + EXCLUDED.republican)sql";
constexpr const char* kWriteProbe = R"sql(
    INSERT INTO health_probe (id, checked_us) VALUES (1, $1)
    ON CONFLICT (id) DO UPDATE SET checked_us = EXCLUDED.checked_us)sql";
constexpr const char* kSelectCounters =
    "SELECT state_name, SUM(democratic)::bigint, SUM(republican)::bigint FROM state_counters "
    "GROUP BY state_name";

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// libpq's messages name the server, never the password.
std::string errorOf(PGconn* conn) {
    std::string why = PQerrorMessage(conn);
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    return why;
}

Result check(PGconn* conn, PGresult* raw, const char* what) {
    Result r{raw};
    const auto status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw StoreError(std::string{"postgresql "} + what + ": " + errorOf(conn));
    return r;
}

Result run(PGconn* conn, const char* sql, const std::vector<std::string>& params, const char* what) {
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& p : params) values.push_back(p.c_str());
    return check(conn, PQexecParams(conn, sql, static_cast<int>(values.size()), nullptr, values.data(),
                                    nullptr, nullptr, 0), what);
}

// libpq would print these to stderr as they come; here they become log messages.
void logNotice(void* log, const char* message) {
    std::string text = message;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    static_cast<LogWriter*>(log)->message("postgresql: " + text);
}

PGconn* connect(const std::string& url, LogWriter& log) {
    PGconn* conn = PQconnectdb(url.c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        const std::string why = errorOf(conn);
        PQfinish(conn);
        throw StoreError("cannot connect to postgresql: " + why);
    }
    PQsetNoticeProcessor(conn, logNotice, &log);
    return conn;
}

std::string partyWord(Party p) { return p == Party::democratic ? "democratic" : "republican"; }

std::string secondsText(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", s);
    return text;
}

// Builds PostgreSQL's text form of an array of strings: every element quoted, with '"' and '\'
// escaped, so any value (commas, braces, the word NULL) stays one element and arrives verbatim.
class ArrayLiteral {
public:
    void add(std::string_view value) {
        text_ += text_.empty() ? "{\"" : ",\"";
        for (const char c : value) {
            if (c == '"' || c == '\\') text_ += '\\';
            text_ += c;
        }
        text_ += '"';
    }
    std::string take() { return text_.empty() ? "{}" : std::move(text_) + "}"; }

private:
    std::string text_;
};

int processShardOffset() {
    static const int offset = static_cast<int>(std::random_device{}() % PgStore::kCounterShards);
    return offset;
}

}  // namespace

void PgStore::migrate(const std::string& url, LogWriter& log) {
    PGconn* conn = connect(url, log);
    std::unique_ptr<PGconn, decltype(&PQfinish)> guard(conn, &PQfinish);
    check(conn, PQexec(conn, "SET client_min_messages = warning"), "settings");
    check(conn, PQexec(conn, "BEGIN"), "begin");
    run(conn, "SELECT pg_advisory_xact_lock($1)", {std::to_string(kMigrationLockKey)}, "migration lock");
    check(conn, PQexec(conn, "CREATE TABLE IF NOT EXISTS schema_version (version integer NOT NULL)"), "schema");
    const Result r = check(conn, PQexec(conn, "SELECT COALESCE(MAX(version), 0) FROM schema_version"), "schema");
    const int current = std::atoi(PQgetvalue(r.get(), 0, 0));
    if (current > kSchemaVersion)
        throw StoreError("database schema version " + std::to_string(current) +
                         " is newer than this server's " + std::to_string(kSchemaVersion));
    for (int v = current; v < kSchemaVersion; ++v)
        check(conn, PQexec(conn, kMigrations[static_cast<std::size_t>(v)]), "migration");
    if (current < kSchemaVersion) {
        check(conn, PQexec(conn, "DELETE FROM schema_version"), "schema");
        run(conn, "INSERT INTO schema_version VALUES ($1)", {std::to_string(kSchemaVersion)}, "schema");
    }
    check(conn, PQexec(conn, "COMMIT"), "commit");
}

PgStore::PgStore(const std::string& url, unsigned connectionIndex, LogWriter& log)
    : url_(url), log_(log), shard_(static_cast<int>((processShardOffset() + connectionIndex) % kCounterShards)) {
    ensureConnected();
}

PgStore::~PgStore() { PQfinish(conn_); }

// A server that restarted, or an administrator, ends idle connections: reading what the server
// sent shows that before a batch is spent on a dead connection. The first read takes the message
// the server sent before it closed (parsed into a notice: why it ended the connection); the
// second finds the end of the connection.
bool PgStore::idleConnectionAlive() {
    if (PQstatus(conn_) != CONNECTION_OK || PQconsumeInput(conn_) != 1) return false;
    PQisBusy(conn_);
    return PQconsumeInput(conn_) == 1 && PQstatus(conn_) == CONNECTION_OK;
}

void PgStore::dropConnection() {
    PQfinish(conn_);
    conn_ = nullptr;
}

void PgStore::ensureConnected() {
    if (conn_ && idleConnectionAlive()) return;
    if (conn_) {
        PQreset(conn_);
        if (PQstatus(conn_) != CONNECTION_OK) throw StoreError("postgresql connection lost: " + errorOf(conn_));
    } else {
        conn_ = connect(url_, log_);
    }
    prepareStatements();
}

void PgStore::prepareStatements() {
    // Our statements are plain inserts: planning them anew for every batch only costs time.
    check(conn_, PQexec(conn_, "SET plan_cache_mode = force_generic_plan"), "settings");
    check(conn_, PQprepare(conn_, "upsert_player", kUpsertPlayer, 0, nullptr), "prepare");
    check(conn_, PQprepare(conn_, "upsert_token", kUpsertToken, 0, nullptr), "prepare");
    check(conn_, PQprepare(conn_, "insert_start", kInsertStart, 0, nullptr), "prepare");
    check(conn_, PQprepare(conn_, "insert_wins", kInsertWins, 0, nullptr), "prepare");
    check(conn_, PQprepare(conn_, "add_counters", kAddCounters, 0, nullptr), "prepare");
    check(conn_, PQprepare(conn_, "select_counters", kSelectCounters, 0, nullptr), "prepare");
    check(conn_, PQprepare(conn_, "write_probe", kWriteProbe, 0, nullptr), "prepare");
    check(conn_, PQprepare(conn_, "current_xid", "SELECT pg_current_xact_id()::text", 0, nullptr), "prepare");
    check(conn_, PQprepare(conn_, "xact_status", "SELECT pg_xact_status($1::xid8)", 0, nullptr), "prepare");
}


std::vector<std::string> PgStore::paramsOf(const WriteOp& op, const std::string& now, const char*& statement) const {
    if (const auto* i = std::get_if<PlayerInfo>(&op)) {
        statement = "upsert_player";
        return {i->playerId, i->pushToken, i->deviceModel, i->deviceName, now};
    }
    if (const auto* t = std::get_if<PushTokenUpdate>(&op)) {
        statement = "upsert_token";
        return {t->playerId, t->pushToken, now};
    }
    if (const auto* a = std::get_if<AppStart>(&op)) {
        statement = "insert_start";
        return {a->playerId, now};
    }
    if (std::holds_alternative<Ping>(op)) {
        statement = "write_probe";
        return {now};
    }
    statement = nullptr;  // wins go in one statement (sendWins)
    return {};
}

void PgStore::send(const char* statement, const std::vector<std::string>& params) {
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& v : params) values.push_back(v.c_str());
    const int ok = statement ? PQsendQueryPrepared(conn_, statement, static_cast<int>(values.size()), values.data(),
                                                   nullptr, nullptr, 0)
                             : 0;
    if (ok != 1) throw StoreError("postgresql send: " + errorOf(conn_));
}

void PgStore::sendPlain(const char* sql) {
    if (PQsendQueryParams(conn_, sql, 0, nullptr, nullptr, nullptr, nullptr, 0) != 1)
        throw StoreError("postgresql send: " + errorOf(conn_));
}

int PgStore::sendWins(std::span<const WriteOp> ops, const std::string& now, StandingsCounts& delta) {
    ArrayLiteral states, parties, times, players;
    bool any = false;
    for (const WriteOp& op : ops) {
        const auto* w = std::get_if<WinRecord>(&op);
        if (!w) continue;
        any = true;
        states.add(rbdata::kStateNames[static_cast<std::size_t>(w->stateIndex)]);
        parties.add(partyWord(w->party));
        times.add(secondsText(w->fightTimeS));
        players.add(w->playerId);
        StateCounts& c = delta[static_cast<std::size_t>(w->stateIndex)];
        (w->party == Party::democratic ? c.democratic : c.republican) += 1;
    }
    if (any) send("insert_wins", {now, states.take(), parties.take(), times.take(), players.take()});
    return any ? 1 : 0;
}

// Counter rows in table order, so two servers adding to the same shard never wait on each other in a cycle.
int PgStore::sendCounters(const StandingsCounts& delta) {
    ArrayLiteral states, democratic, republican;
    bool any = false;
    for (std::size_t i = 0; i < delta.size(); ++i) {
        if (delta[i].democratic == 0 && delta[i].republican == 0) continue;
        any = true;
        states.add(rbdata::kStateNames[i]);
        democratic.add(std::to_string(delta[i].democratic));
        republican.add(std::to_string(delta[i].republican));
    }
    if (any) send("add_counters", {std::to_string(shard_), states.take(), democratic.take(), republican.take()});
    return any ? 1 : 0;
}

namespace {

// A lost connection, or the server ending it (a shutdown, a terminated backend): what the
// statement did is unknown, whatever the result says.
bool connectionLost(PGconn* conn, const PGresult* r) {
    if (PQstatus(conn) != CONNECTION_OK) return true;
    const char* severity = PQresultErrorField(r, PG_DIAG_SEVERITY_NONLOCALIZED);
    return severity && (std::string_view{severity} == "FATAL" || std::string_view{severity} == "PANIC");
}

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

}  // namespace

// Reads every result up to the pipeline's sync, or until the connection is lost. Statements are
// counted by the empty result that ends each one; the transaction id comes second, COMMIT last.
PgStore::BatchResult PgStore::collectResults(int statements) {
    BatchResult out;
    out.resultsRead = true;
    int index = 0;
    for (;;) {
        PGresult* r = PQgetResult(conn_);
        if (!r) {
            if (PQstatus(conn_) != CONNECTION_OK) {
                out.lost = true;
                return out;
            }
            ++index;
            continue;
        }
        const auto status = PQresultStatus(r);
        if (status == PGRES_PIPELINE_SYNC) {
            PQclear(r);
            return out;
        }
        if (status == PGRES_FATAL_ERROR && connectionLost(conn_, r)) {
            if (out.error.empty()) out.error = trimmed(PQresultErrorMessage(r));
            PQclear(r);
            out.lost = true;
            return out;
        }
        if (status == PGRES_FATAL_ERROR && out.error.empty()) out.error = trimmed(PQresultErrorMessage(r));
        if (index == kXidStatement && status == PGRES_TUPLES_OK && PQntuples(r) == 1) out.xid = PQgetvalue(r, 0, 0);
        if (index == statements - 1 && status == PGRES_COMMAND_OK) out.committed = std::string_view{PQcmdStatus(r)} == "COMMIT";
        PQclear(r);
    }
}

// The whole batch goes out in one pipeline (one round trip): BEGIN, the transaction's id (flushed
// back at once), the player writes, one insert of all wins, one upsert of the summed counter
// additions, COMMIT. An error aborts the transaction and skips the rest.
PgStore::BatchResult PgStore::sendBatch(std::span<const WriteOp> ops, const std::string& now) {
    BatchResult result;
    if (PQenterPipelineMode(conn_) != 1) {
        result.error = "pipeline: " + errorOf(conn_);
        return result;
    }
    int statements = 0;
    try {
        sendPlain("BEGIN");
        send("current_xid", {});
        // The id comes back before the rest runs: a batch whose id never arrives never reached COMMIT.
        if (PQsendFlushRequest(conn_) != 1) throw StoreError("flush: " + errorOf(conn_));
        statements = 2;
        StandingsCounts delta{};
        for (const WriteOp& op : ops) {
            const char* statement = nullptr;
            const auto params = paramsOf(op, now, statement);
            if (statement) {
                send(statement, params);
                ++statements;
            }
        }
        statements += sendWins(ops, now, delta);
        statements += sendCounters(delta);
        result.commitSent = true;
        sendPlain("COMMIT");
        ++statements;
        if (PQpipelineSync(conn_) != 1) throw StoreError("sync: " + errorOf(conn_));
        result = collectResults(statements);
        result.commitSent = true;
    } catch (const StoreError& e) {
        // Only sending fails here, and libpq may report a broken connection later than the send
        // that found it: the connection is not used again.
        result.error = e.what();
        result.lost = true;
    }
    PQexitPipelineMode(conn_);
    if (!result.committed && !result.lost && PQtransactionStatus(conn_) != PQTRANS_IDLE)
        PQclear(PQexec(conn_, "ROLLBACK"));
    return result;
}

// After a lost connection: asks a fresh one whether the transaction committed. A transaction
// that the old connection still runs is waited for; a restarting database is waited for too.
bool PgStore::settle(const std::string& xid) {
    const auto deadline = std::chrono::steady_clock::now() + kSettleTimeout;
    std::string why;
    for (;;) {
        try {
            ensureConnected();
            const Result r = check(conn_, PQexecPrepared(conn_, "xact_status", 1, std::array{xid.c_str()}.data(),
                                                         nullptr, nullptr, 0), "transaction status");
            const std::string status = PQgetisnull(r.get(), 0, 0) ? "unknown" : PQgetvalue(r.get(), 0, 0);
            if (status == "committed") return true;
            if (status == "aborted") return false;
            why = "transaction " + status;
        } catch (const StoreError& e) {
            why = e.what();
        }
        if (std::chrono::steady_clock::now() > deadline)
            throw StoreError("postgresql write: outcome of transaction " + xid + " unknown (" + why + ")");
        std::this_thread::sleep_for(kSettleRetry);
    }
}

void PgStore::applyBatch(std::span<const WriteOp> ops, std::int64_t nowUs) {
    const std::string now = std::to_string(nowUs);
    for (int attempt = 0;; ++attempt) {
        ensureConnected();
        const BatchResult r = sendBatch(ops, now);
        if (r.committed) return;
        // A connection that failed mid-batch may still look open to libpq: never reuse it.
        if (r.lost) dropConnection();
        if (r.lost && !r.xid.empty()) {
            if (settle(r.xid)) return;
            throw StoreError("postgresql write: " + (r.error.empty() ? std::string{"connection lost"} : r.error));
        }
        // The server never saw this batch's COMMIT (the connection was already gone, or its id
        // never came back, which is sent before the COMMIT runs): once more on a fresh connection.
        const bool neverCommitted = !r.commitSent || (r.lost && r.resultsRead && r.xid.empty());
        if (neverCommitted && r.lost && attempt == 0) continue;
        throw StoreError("postgresql write: " + (r.error.empty() ? std::string{"connection lost"} : r.error));
    }
}

StandingsCounts PgStore::readStandings() {
    ensureConnected();
    const Result r = check(conn_, PQexecPrepared(conn_, "select_counters", 0, nullptr, nullptr, nullptr, 0),
                           "read counters");
    StandingsCounts counts{};
    for (int row = 0; row < PQntuples(r.get()); ++row) {
        const int index = rbdata::stateIndex(PQgetvalue(r.get(), row, 0));
        if (index < 0) continue;
        counts[static_cast<std::size_t>(index)] = {std::strtoll(PQgetvalue(r.get(), row, 1), nullptr, 10),
                                                   std::strtoll(PQgetvalue(r.get(), row, 2), nullptr, 10)};
    }
    return counts;
}

}  // namespace rbserver
