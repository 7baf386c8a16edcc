/*
 * Keeps players, app starts, wins and replays in one SQLite file, through one connection and a set
 * of statements prepared when it opens. Opening switches the file to its write-ahead log, brings
 * the schema up to date and only then prepares the statements, since they name tables the steps
 * create. A batch is one transaction: each op writes its row, new wins are tallied per state in
 * the outcome, and that tally goes into the counter rows just before the commit, so both land
 * together or not at all. Retention removes old rows in bounded portions, and its caller repeats
 * while more may be waiting.
 */
#include "store/SqliteStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <thread>

namespace rbserver {
namespace {

constexpr auto kBusyTimeout = std::chrono::milliseconds(5000);
constexpr auto kBusyRetry = std::chrono::microseconds(100);
constexpr long kLogSizeLimitBytes = 32L << 20;  // above the restart point, so a steady load never cuts it

// Migration i brings the schema from version i to i + 1. Never edit a released step: add one.
constexpr std::array<const char*, kSchemaVersion> kMigrations = {
    R"sql(
    CREATE TABLE players (
        player_id    TEXT PRIMARY KEY,
        push_token   TEXT NOT NULL DEFAULT '',
        device_model TEXT NOT NULL DEFAULT '',
        device_name  TEXT NOT NULL DEFAULT '',
        created_us   INTEGER NOT NULL,
        updated_us   INTEGER NOT NULL);
    CREATE TABLE app_starts (
        id         INTEGER PRIMARY KEY,
        player_id  TEXT NOT NULL,
        started_us INTEGER NOT NULL);
    CREATE TABLE wins (
        id           INTEGER PRIMARY KEY,
        state_name   TEXT NOT NULL,
        party        TEXT NOT NULL,
        fight_time_s REAL NOT NULL,
        player_id    TEXT NOT NULL,
        created_us   INTEGER NOT NULL);
    CREATE TABLE state_counters (
        state_name TEXT NOT NULL,
        shard      INTEGER NOT NULL,
        democratic INTEGER NOT NULL DEFAULT 0,
        republican INTEGER NOT NULL DEFAULT 0,
        PRIMARY KEY (state_name, shard));
    )sql",
    // 2: the row /healthz rewrites to prove that the database takes writes.
    R"sql(
    CREATE TABLE health_probe (
        id         INTEGER PRIMARY KEY,
        checked_us INTEGER NOT NULL);
    )sql",
    // 3: wins past their retention, counted per day (UTC), state and party; the report ids seen.
    R"sql(
    CREATE TABLE wins_daily (
        day        TEXT NOT NULL,
        state_name TEXT NOT NULL,
        party      TEXT NOT NULL,
        wins       INTEGER NOT NULL,
        PRIMARY KEY (day, state_name, party));
    CREATE TABLE report_ids (
        report_id  TEXT PRIMARY KEY,
        created_us INTEGER NOT NULL);
    CREATE INDEX report_ids_by_age ON report_ids (created_us);
    )sql",
    // 4: the replay files players share, by their random id: the file alone, and when it came.
    R"sql(
    CREATE TABLE replays (
        id         TEXT PRIMARY KEY,
        file       BLOB NOT NULL,
        created_us INTEGER NOT NULL);
    CREATE INDEX replays_by_age ON replays (created_us);
    )sql",
};

constexpr const char* kSchemaTables = R"sql(
    CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL);
    CREATE TABLE IF NOT EXISTS schema_steps (step INTEGER PRIMARY KEY, oldest_server INTEGER NOT NULL);
    )sql";

// An empty token means "none known yet" and never clears a stored one.
constexpr const char* kUpsertPlayer = R"sql(
    INSERT INTO players (player_id, push_token, device_model, device_name, created_us, updated_us)
    VALUES (?1, ?2, ?3, ?4, ?5, ?5)
    ON CONFLICT (player_id) DO UPDATE SET
        push_token = CASE WHEN excluded.push_token <> '' THEN excluded.push_token
                          ELSE players.push_token END,
        device_model = excluded.device_model, device_name = excluded.device_name,
        updated_us = excluded.updated_us)sql";
// A token for a player not stored yet creates the row, with the device columns left at their empty
// defaults. For a known player the device columns stay as they are.
constexpr const char* kUpsertToken = R"sql(
    INSERT INTO players (player_id, push_token, created_us, updated_us) VALUES (?1, ?2, ?3, ?3)
    ON CONFLICT (player_id) DO UPDATE SET
        push_token = CASE WHEN excluded.push_token <> '' THEN excluded.push_token
                          ELSE players.push_token END,
        updated_us = excluded.updated_us)sql";
constexpr const char* kInsertStart =
    "INSERT INTO app_starts (player_id, started_us) VALUES (?1, ?2)";
// The id is left out, so SQLite gives one above the highest present. Ids thus follow the order of
// storing, which retention relies on when it works from the lowest id up.
constexpr const char* kInsertWin =
    "INSERT INTO wins (state_name, party, fight_time_s, player_id, created_us) "
    "VALUES (?1, ?2, ?3, ?4, ?5)";
// Writes shard 0 only, while readers sum over all shards of a state. The first win of a state
// creates its row; later ones add to it.
constexpr const char* kAddCounter = R"sql(
    INSERT INTO state_counters (state_name, shard, democratic, republican) VALUES (?1, 0, ?2, ?3)
    ON CONFLICT (state_name, shard) DO UPDATE SET
        democratic = democratic + excluded.democratic,
        republican = republican + excluded.republican)sql";
// A report id seen before leaves its win out: the report was sent again.
constexpr const char* kInsertReportId =
    "INSERT INTO report_ids (report_id, created_us) VALUES (?1, ?2) ON CONFLICT (report_id) DO NOTHING";
// Retention works from the oldest wins (lowest ids) up, a window of ids at a time, so that it
// needs no index on the time stamp (one on a table of millions would hold up the upgrade). The
// first old win is looked for a little way past the first win, so that a few wins out of time
// order (a clock set back) hold nothing up.
constexpr const char* kFirstOldWin = R"sql(
    SELECT id FROM wins WHERE id < (SELECT MIN(id) FROM wins) + ?1 AND created_us < ?2 ORDER BY id LIMIT 1)sql";
// Adds to a day that an earlier window has already counted in part, so a day may be folded in
// several portions. The integer division turns microseconds into whole seconds: 86400000000
// becomes 86400, which is 1970-01-02. The time condition leaves newer wins inside the id window
// alone.
constexpr const char* kFoldWins = R"sql(
    INSERT INTO wins_daily (day, state_name, party, wins)
    SELECT date(created_us / 1000000, 'unixepoch'), state_name, party, COUNT(*) FROM wins
    WHERE id >= ?1 AND id < ?2 AND created_us < ?3 GROUP BY 1, 2, 3
    ON CONFLICT (day, state_name, party) DO UPDATE SET wins = wins + excluded.wins)sql";
// Must select exactly the rows kFoldWins counted, with the same three bounds: a wider condition
// would lose wins, a narrower one would count them again in the next window.
constexpr const char* kDeleteFoldedWins = "DELETE FROM wins WHERE id >= ?1 AND id < ?2 AND created_us < ?3";
// The limit sits in a subquery because SQLite accepts LIMIT directly on a DELETE only when built
// with that option. The index on created_us gives the oldest rows without a scan or a sort.
constexpr const char* kForgetReportIds = R"sql(
    DELETE FROM report_ids WHERE rowid IN
        (SELECT rowid FROM report_ids WHERE created_us < ?1 ORDER BY created_us LIMIT ?2))sql";
constexpr const char* kInsertReplay = "INSERT INTO replays (id, file, created_us) VALUES (?1, ?2, ?3)";
constexpr const char* kForgetReplays = R"sql(
    DELETE FROM replays WHERE rowid IN
        (SELECT rowid FROM replays WHERE created_us < ?1 ORDER BY created_us LIMIT ?2))sql";
// Always rewrites row 1, so repeated probes do not make the table grow.
constexpr const char* kWriteProbe = R"sql(
    INSERT INTO health_probe (id, checked_us) VALUES (1, ?1)
    ON CONFLICT (id) DO UPDATE SET checked_us = excluded.checked_us)sql";
constexpr const char* kSelectCounters =
    "SELECT state_name, SUM(democratic), SUM(republican) FROM state_counters GROUP BY state_name";

// These words are stored in wins and are part of the key of wins_daily, so changing one would
// split a party's daily counts in two.
std::string_view partyWord(Party p) { return p == Party::democratic ? "democratic" : "republican"; }

// The text outlives the statement's step (a batch's ops, the state table, literals): no copy.
void bindText(sqlite3_stmt* s, int i, std::string_view v) {
    // The length is passed, so the view needs no terminating zero. A null data pointer would bind
    // SQL NULL, which the NOT NULL columns refuse, while a non-null one with length 0 binds an
    // empty text.
    sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
}

// SQLite calls this with the number of earlier calls for the same lock. Returning 0 gives up, and
// the statement then fails as busy; returning 1 tries the lock again. `retries` is a count carried
// in the pointer itself and must not be dereferenced.
int retryBriefly(void* retries, int attempt) {
    if (attempt >= static_cast<int>(reinterpret_cast<std::intptr_t>(retries))) return 0;
    std::this_thread::sleep_for(kBusyRetry);
    return 1;
}

}  // namespace

void waitBrieflyWhenBusy(sqlite3* db, std::chrono::milliseconds timeout) {
    // 5000 ms at 100 us a try makes 50000 retries. It is tries that are counted, not time, so the
    // real wait is longer whenever a sleep overruns.
    const auto retries = static_cast<std::intptr_t>(std::chrono::microseconds(timeout) / kBusyRetry);
    sqlite3_busy_handler(db, retryBriefly, reinterpret_cast<void*>(retries));
}

SqliteStore::SqliteStore(const std::filesystem::path& file, SqliteSync sync) {
    // NOMUTEX turns off SQLite's own locking of the connection, so two threads must never use this
    // store at once.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError("cannot open " + file.string() + ": " + why);
    }
    waitBrieflyWhenBusy(db_, kBusyTimeout);
    exec("PRAGMA journal_mode=WAL");
    // FULL syncs the log at every commit, so a committed batch survives a power loss. NORMAL
    // leaves syncing to the checkpoints, which makes commits cheaper but can lose the latest ones.
    exec(sync == SqliteSync::full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
    // With this off, commits alone never copy the log back: without a running checkpointer it
    // grows with every batch.
    exec("PRAGMA wal_autocheckpoint=0");  // SqliteCheckpointer does it off the commit path
    // When the log restarts from its beginning, a file grown by a burst is cut back to this.
    exec(("PRAGMA journal_size_limit=" + std::to_string(kLogSizeLimitBytes)).c_str());
    // Has to come before the statements below, because preparing one fails when its table does not
    // exist yet.
    migrate();
    upsertPlayer_ = prepare(kUpsertPlayer);
    upsertToken_ = prepare(kUpsertToken);
    insertStart_ = prepare(kInsertStart);
    insertWin_ = prepare(kInsertWin);
    addCounter_ = prepare(kAddCounter);
    selectCounters_ = prepare(kSelectCounters);
    writeProbe_ = prepare(kWriteProbe);
    insertReportId_ = prepare(kInsertReportId);
    firstOldWin_ = prepare(kFirstOldWin);
    foldWins_ = prepare(kFoldWins);
    deleteFoldedWins_ = prepare(kDeleteFoldedWins);
    forgetReportIds_ = prepare(kForgetReportIds);
    insertReplay_ = prepare(kInsertReplay);
    forgetReplays_ = prepare(kForgetReplays);
    // IMMEDIATE takes the write lock at the start, so a wait for another connection happens here
    // and not in the middle of a batch.
    begin_ = prepare("BEGIN IMMEDIATE");
    commit_ = prepare("COMMIT");
}

SqliteStore::~SqliteStore() {
    // SQLite refuses to close a connection that still has statements, so these go first.
    for (sqlite3_stmt* s : {upsertPlayer_, upsertToken_, insertStart_, insertWin_, addCounter_,
                            selectCounters_, writeProbe_, insertReportId_, firstOldWin_, foldWins_,
                            deleteFoldedWins_, forgetReportIds_, insertReplay_, forgetReplays_, begin_, commit_})
        sqlite3_finalize(s);
    sqlite3_close(db_);
}

void SqliteStore::exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string why = err ? err : "unknown error";
        sqlite3_free(err);
        throw StoreError("sqlite: " + why);
    }
}

// The caller owns the statement and must finalize it. PERSISTENT tells SQLite that it will be kept
// and used many times.
sqlite3_stmt* SqliteStore::prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
        throw StoreError(std::string{"sqlite prepare: "} + sqlite3_errmsg(db_));
    return s;
}

int SqliteStore::intOf(const char* sql) {
    sqlite3_stmt* s = prepare(sql);
    const int value = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : 0;
    sqlite3_finalize(s);
    return value;
}

// Reads the records, checks them and applies the missing steps under one write lock. SQLite's
// table changes are transactional, so a failing step leaves the schema and its records as they
// were. For example, with a state of 2 steps and no rows in schema_steps, the first loop records
// steps 1 and 2 without running them, and the second runs and records 3 and 4. With more steps
// than this server knows, neither loop goes past kSchemaVersion.
void SqliteStore::migrate() {
    exec("BEGIN IMMEDIATE");
    try {
        exec(kSchemaTables);
        const int legacy = intOf("SELECT COALESCE(MAX(version), 0) FROM schema_version");
        const SchemaState state = schemaStateOf(legacy, intOf("SELECT COALESCE(MAX(step), 0) FROM schema_steps"),
                                                intOf("SELECT COALESCE(MAX(oldest_server), 0) FROM schema_steps"));
        requireRunnable(state);
        // Steps a server from before schema_steps applied are recorded as the steps they were.
        for (int v = intOf("SELECT COALESCE(MAX(step), 0) FROM schema_steps"); v < std::min(state.steps, kSchemaVersion); ++v)
            recordStep(v + 1);
        for (int v = state.steps; v < kSchemaVersion; ++v) {
            exec(kMigrations[static_cast<std::size_t>(v)]);
            recordStep(v + 1);
        }
        // The larger of the two is kept, so a newer server's stricter limit is not lowered by an
        // older one starting.
        const int wanted = legacyVersionFor(std::max(state.oldestServer, oldestServerAfter(kSchemaVersion)));
        if (legacy != wanted) {
            exec("DELETE FROM schema_version");
            exec(("INSERT INTO schema_version VALUES (" + std::to_string(wanted) + ")").c_str());
        }
        exec("COMMIT");
    } catch (...) {
        // Called directly and not through exec, whose exception would replace the one being
        // handled if the rollback failed too.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// A plain INSERT: recording a step twice breaks the primary key and undoes the whole migration.
void SqliteStore::recordStep(int step) {
    exec(("INSERT INTO schema_steps (step, oldest_server) VALUES (" + std::to_string(step) + ", " +
          std::to_string(oldestServerAfter(step)) + ")").c_str());
}

// Inserting the id is itself the test: on a conflict nothing is inserted and the change count is
// 0. This also catches the same id twice within a batch. The id is rolled back with a failed
// batch, so sending that report again still counts. A win without an id is never taken for a
// repeat.
bool SqliteStore::isRepeat(const WinRecord& w, std::int64_t nowUs) {
    if (w.reportId.empty()) return false;
    bindText(insertReportId_, 1, w.reportId);
    sqlite3_bind_int64(insertReportId_, 2, nowUs);
    step(insertReportId_, "report id");
    return sqlite3_changes(db_) == 0;
}

void SqliteStore::apply(const WriteOp& op, std::int64_t nowUs, BatchOutcome& outcome) {
    sqlite3_stmt* s = nullptr;
    if (const auto* p = std::get_if<PlayerInfo>(&op)) {
        s = upsertPlayer_;
        bindText(s, 1, p->playerId);
        bindText(s, 2, p->pushToken);
        bindText(s, 3, p->deviceModel);
        bindText(s, 4, p->deviceName);
        sqlite3_bind_int64(s, 5, nowUs);
    } else if (const auto* t = std::get_if<PushTokenUpdate>(&op)) {
        s = upsertToken_;
        bindText(s, 1, t->playerId);
        bindText(s, 2, t->pushToken);
        sqlite3_bind_int64(s, 3, nowUs);
    } else if (const auto* a = std::get_if<AppStart>(&op)) {
        s = insertStart_;
        bindText(s, 1, a->playerId);
        sqlite3_bind_int64(s, 2, nowUs);
    } else if (const auto* w = std::get_if<WinRecord>(&op)) {
        // Returns before the insert and the tally, so a repeat changes neither the rows nor the
        // counters.
        if (isRepeat(*w, nowUs)) {
            ++outcome.repeats;
            return;
        }
        s = insertWin_;
        bindText(s, 1, rbdata::kStateNames[static_cast<std::size_t>(w->stateIndex)]);
        bindText(s, 2, partyWord(w->party));
        sqlite3_bind_double(s, 3, w->fightTimeS);
        bindText(s, 4, w->playerId);
        sqlite3_bind_int64(s, 5, nowUs);
        // The state index must lie within kStateNames, as it is used unchecked for the name and
        // for this tally.
        StateCounts& c = outcome.added[static_cast<std::size_t>(w->stateIndex)];
        (w->party == Party::democratic ? c.democratic : c.republican) += 1;
        ++outcome.wins;
    } else if (const auto* r = std::get_if<ReplayUpload>(&op)) {
        s = insertReplay_;
        bindText(s, 1, r->id);
        sqlite3_bind_blob(s, 2, r->file.data(), static_cast<int>(r->file.size()), SQLITE_STATIC);
        sqlite3_bind_int64(s, 3, nowUs);
        ++outcome.replays;
        outcome.replayBytes += r->file.size();
    } else {
        // Any alternative of WriteOp without a branch above ends up here and is written as a
        // probe, so a new kind of write needs its branch before this one.
        s = writeProbe_;
        sqlite3_bind_int64(s, 1, nowUs);
    }
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    // Drops the pointers into the op, which belong to the caller and may be gone after the batch.
    sqlite3_clear_bindings(s);
    if (rc != SQLITE_DONE) throw StoreError(std::string{"sqlite write: "} + sqlite3_errmsg(db_));
}

// One upsert per state that gained wins, however many there were: 500 wins in 3 states cost 3
// statements. Runs inside the batch's transaction.
void SqliteStore::addCounters(const StandingsCounts& delta) {
    for (std::size_t i = 0; i < delta.size(); ++i) {
        if (delta[i].democratic == 0 && delta[i].republican == 0) continue;
        bindText(addCounter_, 1, rbdata::kStateNames[i]);
        sqlite3_bind_int64(addCounter_, 2, delta[i].democratic);
        sqlite3_bind_int64(addCounter_, 3, delta[i].republican);
        const int rc = sqlite3_step(addCounter_);
        sqlite3_reset(addCounter_);
        if (rc != SQLITE_DONE) throw StoreError(std::string{"sqlite counter: "} + sqlite3_errmsg(db_));
    }
}

void SqliteStore::restartLogIfAsked() {
    // Taking the flag and clearing it in one exchange answers each request once. This must run
    // before the batch begins, since SQLite refuses a checkpoint on a connection with an open
    // transaction.
    if (!restartLog_->exchange(false, std::memory_order_acq_rel)) return;
    // Passive: never waits. A failure only leaves the log to the checkpointer's next round.
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

// Resets before checking the result, so the statement can be used again after a failure. Bound
// values stay, so callers bind anew each time. A statement that returns a row counts as failed.
void SqliteStore::step(sqlite3_stmt* s, const char* what) {
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) throw StoreError(std::string{"sqlite "} + what + ": " + sqlite3_errmsg(db_));
}

BatchOutcome SqliteStore::applyBatch(std::span<const WriteOp> ops, std::int64_t nowUs) {
    restartLogIfAsked();
    step(begin_, "begin");  // prepared once: a batch's own work is its rows, not parsing
    try {
        BatchOutcome outcome;
        for (const WriteOp& op : ops) apply(op, nowUs, outcome);
        addCounters(outcome.added);
        step(commit_, "commit");
        return outcome;
    } catch (...) {
        // A failed commit can leave the transaction open, and the next BEGIN would then fail. If
        // SQLite has already rolled back by itself, this call's error is ignored.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// With `maxRows` 1000 and a lowest id of 1, the first old win is sought among ids 1 to 50000. If
// it is 7001, ids 7001 to 8000 are folded and deleted where old enough. `maxRows` must be above 0:
// with 0 the result would be true every time.
bool SqliteStore::expire(std::int64_t beforeUs, std::size_t maxRows) {
    step(begin_, "begin");
    try {
        bool more = false;
        const auto rows = static_cast<std::int64_t>(maxRows);
        sqlite3_bind_int64(firstOldWin_, 1, rows * kRetentionLookAhead);
        sqlite3_bind_int64(firstOldWin_, 2, beforeUs);
        if (sqlite3_step(firstOldWin_) == SQLITE_ROW) {
            const std::int64_t first = sqlite3_column_int64(firstOldWin_, 0);
            // An unfinished SELECT would hold its read transaction open beyond the commit.
            sqlite3_reset(firstOldWin_);
            // The order matters: the wins must be counted before they are deleted.
            for (sqlite3_stmt* s : {foldWins_, deleteFoldedWins_}) {
                sqlite3_bind_int64(s, 1, first);
                sqlite3_bind_int64(s, 2, first + rows);
                sqlite3_bind_int64(s, 3, beforeUs);
                step(s, "retention");
            }
            // Finding one old win is enough to ask for another call; that call returns false once
            // nothing old is left.
            more = true;
        }
        sqlite3_reset(firstOldWin_);
        sqlite3_bind_int64(forgetReportIds_, 1, beforeUs);
        sqlite3_bind_int64(forgetReportIds_, 2, static_cast<std::int64_t>(maxRows));
        step(forgetReportIds_, "retention");
        // The count is that of the report ids just deleted. A full portion, such as 1000 of 1000,
        // means more may wait; 999 means none do.
        more = more || sqlite3_changes(db_) == static_cast<int>(maxRows);
        step(commit_, "commit");
        return more;
    } catch (...) {
        sqlite3_reset(firstOldWin_);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

bool SqliteStore::expireReplays(std::int64_t beforeUs, std::size_t maxRows) {
    sqlite3_bind_int64(forgetReplays_, 1, beforeUs);
    sqlite3_bind_int64(forgetReplays_, 2, static_cast<std::int64_t>(maxRows));
    step(forgetReplays_, "replay retention");  // one statement: a transaction of its own
    return sqlite3_changes(db_) == static_cast<int>(maxRows);
}

StandingsCounts SqliteStore::readStandings() {
    StandingsCounts counts{};
    int rc = 0;
    while ((rc = sqlite3_step(selectCounters_)) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(selectCounters_, 0));
        const int index = rbdata::stateIndex(name ? name : "");
        // A stored name that has no index is left out of the standings, and a state without a
        // counter row stays at zero.
        if (index < 0) continue;
        // Assigns rather than adds, as the grouping returns each name once with its shards already
        // summed.
        counts[static_cast<std::size_t>(index)] = {sqlite3_column_int64(selectCounters_, 1),
                                                   sqlite3_column_int64(selectCounters_, 2)};
    }
    sqlite3_reset(selectCounters_);
    if (rc != SQLITE_DONE) throw StoreError(std::string{"sqlite read: "} + sqlite3_errmsg(db_));
    return counts;
}

}  // namespace rbserver
