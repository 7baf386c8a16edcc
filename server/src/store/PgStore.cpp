#include "store/PgStore.h"

#include <libpq-fe.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string_view>
#include <unordered_set>
#include <thread>
#include <vector>

namespace rbserver {
namespace {

constexpr long kMigrationLockKey = 0x52424d47;  // held while one server migrates
constexpr long kRetentionLockKey = 0x52425254;  // held while one server folds old wins
constexpr int kShardLockClass = 0x52425348;     // with a shard number: that shard is taken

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
    // 3: wins past their retention, counted per day (UTC), state and party; the report ids seen.
    R"sql(
    CREATE TABLE wins_daily (
        day        text NOT NULL,
        state_name text NOT NULL,
        party      text NOT NULL,
        wins       bigint NOT NULL,
        PRIMARY KEY (day, state_name, party));
    CREATE TABLE report_ids (
        report_id  text PRIMARY KEY,
        created_us bigint NOT NULL);
    CREATE INDEX report_ids_by_age ON report_ids (created_us);
    )sql",
    // 4: the replay files players share, by their random id: the file alone, and when it came.
    R"sql(
    CREATE TABLE replays (
        id         text PRIMARY KEY,
        file       bytea NOT NULL,
        created_us bigint NOT NULL);
    CREATE INDEX replays_by_age ON replays (created_us);
    )sql",
};

constexpr const char* kSchemaTables = R"sql(
    CREATE TABLE IF NOT EXISTS schema_version (version integer NOT NULL);
    CREATE TABLE IF NOT EXISTS schema_steps (step integer PRIMARY KEY, oldest_server integer NOT NULL);
    )sql";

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
// A batch in which some wins carry a report id, in one statement: the ids not seen before are
// recorded (in sorted order, so that two servers storing the same ids at once never wait on each
// other in a cycle; the second waits for the first and then finds them), only the wins whose id
// is new or absent are stored and counted, and the statement answers what it counted. A report
// id of NULL is none.
constexpr const char* kStoreWinsOnce = R"sql(
    WITH batch AS (
        SELECT * FROM unnest($2::text[], $3::text[], $4::double precision[], $5::text[], $6::text[])
            AS w(state_name, party, fight_time_s, player_id, report_id)),
    fresh AS (
        INSERT INTO report_ids (report_id, created_us)
        SELECT report_id, $1::bigint FROM batch WHERE report_id IS NOT NULL ORDER BY report_id
        ON CONFLICT (report_id) DO NOTHING
        RETURNING report_id),
    stored AS (
        INSERT INTO wins (state_name, party, fight_time_s, player_id, created_us)
        SELECT b.state_name, b.party, b.fight_time_s, b.player_id, $1::bigint FROM batch b
        WHERE b.report_id IS NULL OR b.report_id IN (SELECT report_id FROM fresh)
        RETURNING state_name, party),
    sums AS (
        SELECT state_name, COUNT(*) FILTER (WHERE party = 'democratic') AS democratic,
               COUNT(*) FILTER (WHERE party = 'republican') AS republican
        FROM stored GROUP BY state_name),
    counters AS (
        INSERT INTO state_counters (state_name, shard, democratic, republican)
        SELECT s.state_name, $7::smallint, s.democratic, s.republican FROM sums s
        ORDER BY array_position($8::text[], s.state_name)
        ON CONFLICT (state_name, shard) DO UPDATE SET
            democratic = state_counters.democratic + EXCLUDED.democratic,
            republican = state_counters.republican + EXCLUDED.republican)
    SELECT state_name, democratic, republican FROM sums)sql";
// Takes the first free shard of a range for this connection, for as long as it lives.
constexpr const char* kClaimShard =
    "SELECT s FROM generate_series($1::int, $2::int) AS s WHERE pg_try_advisory_lock($3::int, s) LIMIT 1";
// Retention works from the oldest wins (lowest ids) up, a window of ids at a time, so that it
// needs no index on the time stamp (building one on a table of millions would hold up the
// servers still running during an upgrade). The first old win is looked for a little way past
// the first win, so that a few wins out of time order (a server's clock behind) hold nothing up.
constexpr const char* kFoldWins = R"sql(
    WITH first AS (
        SELECT id FROM wins WHERE id < (SELECT MIN(id) FROM wins) + $3::bigint AND created_us < $1::bigint
        ORDER BY id LIMIT 1),
    gone AS (
        DELETE FROM wins WHERE id >= (SELECT id FROM first) AND id < (SELECT id FROM first) + $2::bigint
            AND created_us < $1::bigint
        RETURNING created_us, state_name, party),
    days AS (
        INSERT INTO wins_daily (day, state_name, party, wins)
        SELECT to_char(timestamp 'epoch' + created_us * interval '1 microsecond', 'YYYY-MM-DD'),
               state_name, party, COUNT(*)
        FROM gone GROUP BY 1, 2, 3
        ON CONFLICT (day, state_name, party) DO UPDATE SET wins = wins_daily.wins + EXCLUDED.wins)
    SELECT COUNT(*) FROM gone)sql";
constexpr const char* kForgetReportIds = R"sql(
    WITH gone AS (
        DELETE FROM report_ids WHERE report_id IN
            (SELECT report_id FROM report_ids WHERE created_us < $1::bigint ORDER BY created_us LIMIT $2::bigint)
        RETURNING 1)
    SELECT COUNT(*) FROM gone)sql";
// The file goes as a binary parameter: its bytes as they are, nothing escaped.
constexpr const char* kInsertReplay = "INSERT INTO replays (id, file, created_us) VALUES ($1, $2::bytea, $3::bigint)";
constexpr const char* kForgetReplays = R"sql(
    WITH gone AS (
        DELETE FROM replays WHERE id IN
            (SELECT id FROM replays WHERE created_us < $1::bigint ORDER BY created_us LIMIT $2::bigint)
        RETURNING 1)
    SELECT COUNT(*) FROM gone)sql";
constexpr const char* kWriteProbe = R"sql(
    INSERT INTO health_probe (id, checked_us) VALUES (1, $1)
    ON CONFLICT (id) DO UPDATE SET checked_us = EXCLUDED.checked_us)sql";
constexpr const char* kSelectCounters =
    "SELECT state_name, SUM(democratic)::bigint, SUM(republican)::bigint FROM state_counters "
    "GROUP BY state_name";
constexpr const char* kSelectSomeCounters =
    "SELECT state_name, SUM(democratic)::bigint, SUM(republican)::bigint FROM state_counters "
    "WHERE state_name = ANY($1::text[]) GROUP BY state_name";
constexpr const char* kNotifyStandings =
    "SELECT set_config('synchronous_commit', 'off', true), pg_notify($1, $2)";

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

}  // namespace

PGconn* connectPostgres(const std::string& url, LogWriter& log, const char* applicationName) {
    // The URL is expanded as the database name; the application name after it overrides the URL's.
    const char* keys[] = {"dbname", applicationName ? "application_name" : nullptr, nullptr};
    const char* values[] = {url.c_str(), applicationName, nullptr};
    PGconn* conn = PQconnectdbParams(keys, values, 1);
    if (PQstatus(conn) != CONNECTION_OK) {
        const std::string why = errorOf(conn);
        PQfinish(conn);
        throw StoreError("cannot connect to postgresql: " + why);
    }
    PQsetNoticeProcessor(conn, logNotice, &log);
    return conn;
}

const std::string& serverInstanceId() {
    static const std::string id = [] {
        std::random_device random;
        char text[17];
        std::snprintf(text, sizeof text, "%08x%08x", random(), random());
        return std::string{text};
    }();
    return id;
}

namespace {

std::string partyWord(Party p) { return p == Party::democratic ? "democratic" : "republican"; }

int intOf(const Result& r) { return PQntuples(r.get()) > 0 ? std::atoi(PQgetvalue(r.get(), 0, 0)) : 0; }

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
    void addNull() { text_ += text_.empty() ? "{NULL" : ",NULL"; }
    std::string take() { return text_.empty() ? "{}" : std::move(text_) + "}"; }

private:
    std::string text_;
};

int processShardOffset() {
    static const int offset = static_cast<int>(std::random_device{}() % PgStore::kSharedShards);
    return offset;
}

// Every state's name in table order, as an array: counter rows are locked in this order.
const std::string& stateOrder() {
    static const std::string order = [] {
        ArrayLiteral names;
        for (const auto name : rbdata::kStateNames) names.add(name);
        return names.take();
    }();
    return order;
}

}  // namespace

void PgStore::migrate(const std::string& url, LogWriter& log) {
    PGconn* conn = connectPostgres(url, log);
    std::unique_ptr<PGconn, decltype(&PQfinish)> guard(conn, &PQfinish);
    check(conn, PQexec(conn, "SET client_min_messages = warning"), "settings");
    check(conn, PQexec(conn, "BEGIN"), "begin");
    run(conn, "SELECT pg_advisory_xact_lock($1)", {std::to_string(kMigrationLockKey)}, "migration lock");
    check(conn, PQexec(conn, kSchemaTables), "schema");
    const int legacy = intOf(check(conn, PQexec(conn, "SELECT COALESCE(MAX(version), 0) FROM schema_version"), "schema"));
    const Result recorded =
        check(conn, PQexec(conn, "SELECT COALESCE(MAX(step), 0), COALESCE(MAX(oldest_server), 0) FROM schema_steps"), "schema");
    const int recordedSteps = std::atoi(PQgetvalue(recorded.get(), 0, 0));
    const SchemaState state = schemaStateOf(legacy, recordedSteps, std::atoi(PQgetvalue(recorded.get(), 0, 1)));
    requireRunnable(state);
    const auto recordStep = [&](int step) {
        run(conn, "INSERT INTO schema_steps (step, oldest_server) VALUES ($1, $2)",
            {std::to_string(step), std::to_string(oldestServerAfter(step))}, "schema");
    };
    // Steps a server from before schema_steps applied are recorded as the steps they were.
    for (int v = recordedSteps; v < std::min(state.steps, kSchemaVersion); ++v) recordStep(v + 1);
    for (int v = state.steps; v < kSchemaVersion; ++v) {
        check(conn, PQexec(conn, kMigrations[static_cast<std::size_t>(v)]), "migration");
        recordStep(v + 1);
    }
    const int wanted = legacyVersionFor(std::max(state.oldestServer, oldestServerAfter(kSchemaVersion)));
    if (legacy != wanted) {
        check(conn, PQexec(conn, "DELETE FROM schema_version"), "schema");
        run(conn, "INSERT INTO schema_version VALUES ($1)", {std::to_string(wanted)}, "schema");
    }
    check(conn, PQexec(conn, "COMMIT"), "commit");
}

PgStore::PgStore(const std::string& url, unsigned connectionIndex, LogWriter& log)
    : url_(url), log_(log), notifyFailed_(log), connectionIndex_(connectionIndex) {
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
        conn_ = connectPostgres(url_, log_);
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
    check(conn_, PQprepare(conn_, "notify_standings", kNotifyStandings, 0, nullptr), "prepare");
    check(conn_, PQprepare(conn_, "write_probe", kWriteProbe, 0, nullptr), "prepare");
    check(conn_, PQprepare(conn_, "current_xid", "SELECT pg_current_xact_id()::text", 0, nullptr), "prepare");
    check(conn_, PQprepare(conn_, "xact_status", "SELECT pg_xact_status($1::xid8)", 0, nullptr), "prepare");
    check(conn_, PQprepare(conn_, "store_wins_once", kStoreWinsOnce, 0, nullptr), "prepare");
    check(conn_, PQprepare(conn_, "insert_replay", kInsertReplay, 0, nullptr), "prepare");
    claimShard();
}

// A connection of its own for each shard: writers never wait on each other's counter rows, in
// this process or another. A fresh connection claims anew (the old one's claim ended with it).
void PgStore::claimShard() {
    const Result r = run(conn_, kClaimShard,
                         {std::to_string(kFirstClaimedShard), std::to_string(kFirstClaimedShard + kClaimedShards - 1),
                          std::to_string(kShardLockClass)},
                         "claim a shard");
    shard_ = PQntuples(r.get()) == 1 ? std::atoi(PQgetvalue(r.get(), 0, 0))
                                      : static_cast<int>((processShardOffset() + connectionIndex_) % kSharedShards);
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

void PgStore::sendReplay(const ReplayUpload& replay, const std::string& now) {
    const std::array<const char*, 3> values{replay.id.c_str(), replay.file.data(), now.c_str()};
    const std::array<int, 3> lengths{0, static_cast<int>(replay.file.size()), 0};
    const std::array<int, 3> formats{0, 1, 0};  // the file in binary, the rest as text
    if (PQsendQueryPrepared(conn_, "insert_replay", 3, values.data(), lengths.data(), formats.data(), 0) != 1)
        throw StoreError("postgresql send: " + errorOf(conn_));
}

void PgStore::sendPlain(const char* sql) {
    if (PQsendQueryParams(conn_, sql, 0, nullptr, nullptr, nullptr, nullptr, 0) != 1)
        throw StoreError("postgresql send: " + errorOf(conn_));
}

// The batch's wins: a later one with a report id already in the batch is a repeat and left out.
// Without report ids they go in with the counters' upsert after them (sendCounters); with some,
// in one statement that also leaves out the ids stored before and counts what it stored.
int PgStore::sendWins(std::span<const WriteOp> ops, const std::string& now, BatchOutcome& local, bool& withIds) {
    ArrayLiteral states, parties, times, players, reportIds;
    std::unordered_set<std::string_view> idsInBatch;
    withIds = false;
    for (const WriteOp& op : ops) {
        const auto* w = std::get_if<WinRecord>(&op);
        if (!w) continue;
        if (!w->reportId.empty() && !idsInBatch.insert(w->reportId).second) {
            ++local.repeats;
            continue;
        }
        withIds = withIds || !w->reportId.empty();
        states.add(rbdata::kStateNames[static_cast<std::size_t>(w->stateIndex)]);
        parties.add(partyWord(w->party));
        times.add(secondsText(w->fightTimeS));
        players.add(w->playerId);
        if (w->reportId.empty()) reportIds.addNull();
        else reportIds.add(w->reportId);
        StateCounts& c = local.added[static_cast<std::size_t>(w->stateIndex)];
        (w->party == Party::democratic ? c.democratic : c.republican) += 1;
        ++local.wins;
    }
    if (local.wins == 0) return 0;
    if (!withIds) {
        send("insert_wins", {now, states.take(), parties.take(), times.take(), players.take()});
        return 1 + sendCounters(local.added);
    }
    send("store_wins_once", {now, states.take(), parties.take(), times.take(), players.take(), reportIds.take(),
                             std::to_string(shard_), stateOrder()});
    return 1;
}

// Sent behind the batch's COMMIT in the same pipeline, as a transaction of its own that does not
// wait for its flush: delivered to every listening server once the batch has committed, never if
// it failed (an error skips the rest of the pipeline). Inside the batch's transaction it would
// take PostgreSQL's lock on the notification queue through the batch's commit and flush, so
// that the commits of every server would go one at a time. The states named are those the
// batch's wins went to; a report stored before adds nothing, and its state is re-read in vain.
void PgStore::sendNotification(const StandingsCounts& added) {
    std::string payload = serverInstanceId() + " ";
    for (std::size_t i = 0; i < added.size(); ++i) {
        if (added[i].democratic == 0 && added[i].republican == 0) continue;
        if (payload.back() != ' ') payload += ',';
        payload += rbdata::kStateNames[i];
    }
    send("notify_standings", {kStandingsChannel, payload});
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

// The rows (state, democratic, republican) of the statement that counted what it stored.
BatchOutcome countedWins(const PGresult* r) {
    BatchOutcome out;
    for (int row = 0; row < PQntuples(r); ++row) {
        const int index = rbdata::stateIndex(PQgetvalue(r, row, 0));
        if (index < 0) continue;
        StateCounts& c = out.added[static_cast<std::size_t>(index)];
        c.democratic = std::strtoll(PQgetvalue(r, row, 1), nullptr, 10);
        c.republican = std::strtoll(PQgetvalue(r, row, 2), nullptr, 10);
        out.wins += static_cast<std::uint64_t>(c.democratic + c.republican);
    }
    return out;
}

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

}  // namespace

// Reads every result up to the pipeline's sync, or until the connection is lost. Statements are
// counted by the empty result that ends each one; the transaction id comes second.
PgStore::BatchResult PgStore::collectResults(int commitStatement, int countingStatement) {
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
        if (index == countingStatement && status == PGRES_TUPLES_OK) out.counted = countedWins(r);
        if (index == commitStatement && status == PGRES_COMMAND_OK) out.committed = std::string_view{PQcmdStatus(r)} == "COMMIT";
        PQclear(r);
    }
}

// The whole batch goes out in one pipeline (one round trip): BEGIN, the transaction's id (flushed
// back at once), the player writes, one insert of all wins, one upsert of the summed counter
// additions, COMMIT, then the notification of the states it added to. An error aborts the
// transaction and skips the rest.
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
        for (const WriteOp& op : ops) {
            if (const auto* replay = std::get_if<ReplayUpload>(&op)) {
                sendReplay(*replay, now);
                ++statements;
                continue;
            }
            const char* statement = nullptr;
            const auto params = paramsOf(op, now, statement);
            if (statement) {
                send(statement, params);
                ++statements;
            }
        }
        BatchOutcome local;
        bool withIds = false;
        const int winStatements = sendWins(ops, now, local, withIds);
        const int countingStatement = withIds ? statements : -1;
        statements += winStatements;
        result.commitSent = true;
        sendPlain("COMMIT");
        const int commitStatement = statements++;
        if (local.wins > 0) sendNotification(local.added);
        if (PQpipelineSync(conn_) != 1) throw StoreError("sync: " + errorOf(conn_));
        result = collectResults(commitStatement, countingStatement);
        result.commitSent = true;
        for (const WriteOp& op : ops)
            if (const auto* replay = std::get_if<ReplayUpload>(&op)) {
                ++local.replays;
                local.replayBytes += replay->file.size();
            }
        // Without report ids every win of the batch is stored; with some, the database says which.
        if (!result.counted) result.counted = local;
        else result.counted->repeats = local.repeats + (local.wins - result.counted->wins);
        result.counted->replays = local.replays;
        result.counted->replayBytes = local.replayBytes;
        result.local = local;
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

BatchOutcome PgStore::applyBatch(std::span<const WriteOp> ops, std::int64_t nowUs) {
    const std::string now = std::to_string(nowUs);
    for (int attempt = 0;; ++attempt) {
        ensureConnected();
        const BatchResult r = sendBatch(ops, now);
        // After a commit only the notification can fail (the database's queue of them full, a
        // server that listens and does not read): the others then see the wins within a second.
        if (r.committed && !r.error.empty()) notifyFailed_.report("standings notification failed: " + r.error);
        if (r.committed) return *r.counted;
        // A connection that failed mid-batch may still look open to libpq: never reuse it.
        if (r.lost) dropConnection();
        if (r.lost && !r.xid.empty()) {
            // Committed, but its answer was lost: what it counted is taken to be every win new to
            // the batch. A report id stored before is then counted in the cache once more, until
            // the next re-read of the counters (within a second) puts it right.
            if (settle(r.xid)) return r.local;
            throw StoreError("postgresql write: " + (r.error.empty() ? std::string{"connection lost"} : r.error));
        }
        // The server never saw this batch's COMMIT (the connection was already gone, or its id
        // never came back, which is sent before the COMMIT runs): once more on a fresh connection.
        const bool neverCommitted = !r.commitSent || (r.lost && r.resultsRead && r.xid.empty());
        if (neverCommitted && r.lost && attempt == 0) continue;
        throw StoreError("postgresql write: " + (r.error.empty() ? std::string{"connection lost"} : r.error));
    }
}

bool PgStore::expire(std::int64_t beforeUs, std::size_t maxRows) {
    ensureConnected();
    const std::vector<std::string> params{std::to_string(beforeUs), std::to_string(maxRows),
                                          std::to_string(static_cast<std::int64_t>(maxRows) * kRetentionLookAhead)};
    check(conn_, PQexec(conn_, "BEGIN"), "begin");
    try {
        bool more = false;
        // One server at a time; the others find the lock taken and leave it to that one.
        const Result lock = run(conn_, "SELECT pg_try_advisory_xact_lock($1)", {std::to_string(kRetentionLockKey)}, "lock");
        if (std::string_view{PQgetvalue(lock.get(), 0, 0)} == "t") {
            more = intOf(run(conn_, kFoldWins, params, "retention")) > 0;
            const std::vector<std::string> forget{params[0], params[1]};
            more = intOf(run(conn_, kForgetReportIds, forget, "retention")) == static_cast<int>(maxRows) || more;
        }
        check(conn_, PQexec(conn_, "COMMIT"), "commit");
        return more;
    } catch (const StoreError&) {
        PQclear(PQexec(conn_, "ROLLBACK"));
        throw;
    }
}

bool PgStore::expireReplays(std::int64_t beforeUs, std::size_t maxRows) {
    ensureConnected();
    const Result gone = run(conn_, kForgetReplays, {std::to_string(beforeUs), std::to_string(maxRows)}, "replay retention");
    return intOf(gone) == static_cast<int>(maxRows);
}

StandingsCounts readCounters(PGconn* conn, const StateSet* which) {
    Result r;
    if (which) {
        ArrayLiteral names;
        for (std::size_t i = 0; i < which->size(); ++i)
            if ((*which)[i]) names.add(rbdata::kStateNames[i]);
        r = run(conn, kSelectSomeCounters, {names.take()}, "read counters");
    } else {
        r = check(conn, PQexec(conn, kSelectCounters), "read counters");
    }
    StandingsCounts counts{};
    for (int row = 0; row < PQntuples(r.get()); ++row) {
        const int index = rbdata::stateIndex(PQgetvalue(r.get(), row, 0));
        if (index < 0) continue;
        counts[static_cast<std::size_t>(index)] = {std::strtoll(PQgetvalue(r.get(), row, 1), nullptr, 10),
                                                   std::strtoll(PQgetvalue(r.get(), row, 2), nullptr, 10)};
    }
    return counts;
}

StandingsCounts PgStore::readStandings() {
    ensureConnected();
    return readCounters(conn_);
}

}  // namespace rbserver
