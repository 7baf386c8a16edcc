/*
 * Looks up stored replay files on threads of its own, so a caller only queues an id and gets the
 * answer through a callback. read() puts the request in a bounded queue; a thread in run() takes
 * it, asks its own SQLite or PostgreSQL source and calls done with found, missing or failed. The
 * queue and the stopping flag are shared under mutex_, while a source is used by its one thread
 * without a lock. stop() refuses new reads, lets the threads empty the queue and joins them.
 */
#include "store/ReplayReads.h"

#include <libpq-fe.h>
#include <pthread.h>
#include <sqlite3.h>

#include <array>
#include <limits>

#include "store/PgStore.h"
#include "store/SqliteStore.h"
#include "store/Store.h"

namespace rbserver {
namespace {

constexpr auto kBusyTimeout = std::chrono::milliseconds(5000);
constexpr const char* kSelectSqlite = "SELECT file FROM replays WHERE id = ?1 AND created_us >= ?2";
constexpr const char* kSelectPg = "SELECT file FROM replays WHERE id = $1 AND created_us >= $2::bigint";
constexpr const char* kSelectPgName = "read_replay";

std::string pgError(PGconn* conn) {
    std::string why = PQerrorMessage(conn);
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    return why;
}

}  // namespace

SqliteReplaySource::SqliteReplaySource(const std::filesystem::path& file) {
    // NOMUTEX drops SQLite's own locking of the connection, which holds only while no two threads
    // use it at once.
    const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        // A failed open usually still leaves a handle, which carries the message and must be
        // closed; it is null only when SQLite could not allocate it.
        const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError("cannot open " + file.string() + " for reading replays: " + why);
    }
    waitBrieflyWhenBusy(db_, kBusyTimeout);
    if (sqlite3_prepare_v3(db_, kSelectSqlite, -1, SQLITE_PREPARE_PERSISTENT, &select_, nullptr) != SQLITE_OK) {
        const std::string why = sqlite3_errmsg(db_);
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError("sqlite prepare: " + why);
    }
}

SqliteReplaySource::~SqliteReplaySource() {
    // The statement goes first: sqlite3_close refuses a connection that still has unfinalized
    // statements.
    sqlite3_finalize(select_);
    sqlite3_close(db_);
}

std::optional<std::string> SqliteReplaySource::read(const std::string& id, std::int64_t notBeforeUs) {
    // SQLITE_STATIC makes no copy, so `id` must outlive the step; the next read replaces the
    // binding before it steps again.
    sqlite3_bind_text(select_, 1, id.data(), static_cast<int>(id.size()), SQLITE_STATIC);
    sqlite3_bind_int64(select_, 2, notBeforeUs);
    const int rc = sqlite3_step(select_);
    std::optional<std::string> file;
    if (rc == SQLITE_ROW) {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(select_, 0));
        // A zero-length blob comes back as a null pointer, hence the "": an empty file still
        // counts as found. The copy is made before the reset, which invalidates `bytes`.
        file.emplace(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(select_, 0)));
    }
    const std::string why = rc == SQLITE_ROW || rc == SQLITE_DONE ? std::string{} : sqlite3_errmsg(db_);
    sqlite3_reset(select_);  // ends the read transaction: the next read sees newer commits
    if (!why.empty()) throw StoreError("sqlite read: " + why);
    return file;
}

PgReplaySource::PgReplaySource(std::string url, LogWriter& log) : url_(std::move(url)), log_(log) { connect(); }

PgReplaySource::~PgReplaySource() { PQfinish(conn_); }

void PgReplaySource::connect() {
    PQfinish(conn_);
    // Cleared before connecting because connectPostgres may throw, and conn_ would then still
    // point at the finished connection.
    conn_ = nullptr;
    conn_ = connectPostgres(url_, log_, kApplicationName);
    PGresult* r = PQprepare(conn_, kSelectPgName, kSelectPg, 0, nullptr);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    if (!ok) throw StoreError("postgresql prepare: " + pgError(conn_));
}

std::optional<std::string> PgReplaySource::read(const std::string& id, std::int64_t notBeforeUs) {
    // A connection lost while idle (a database restart) is opened anew once; a read that fails on
    // a fresh connection fails.
    for (int attempt = 0;; ++attempt) {
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) connect();
        const std::string notBefore = std::to_string(notBeforeUs);
        const std::array<const char*, 2> values{id.c_str(), notBefore.c_str()};
        PGresult* r = PQexecPrepared(conn_, kSelectPgName, 2, values.data(), nullptr, nullptr, 1);  // binary rows
        const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
        std::optional<std::string> file;
        if (ok && PQntuples(r) == 1)
            file.emplace(PQgetvalue(r, 0, 0), static_cast<std::size_t>(PQgetlength(r, 0, 0)));
        PQclear(r);
        if (ok) return file;
        const std::string why = pgError(conn_);
        // A connection that is still OK means the statement itself failed, so no retry. Otherwise
        // attempt 0 drops the connection and attempt 1 reconnects; a second loss throws.
        if (PQstatus(conn_) == CONNECTION_OK || attempt > 0) throw StoreError("postgresql read: " + why);
        PQfinish(conn_);
        conn_ = nullptr;
    }
}

ReplayReads::ReplayReads(std::vector<std::unique_ptr<ReplaySource>> sources, LogWriter& log, Options options)
    : sources_(std::move(sources)), failed_(log), options_(options) {
    // Started in the body, once the members that run() uses exist. sources_ is not changed
    // afterwards, so the raw pointers stay valid.
    for (auto& s : sources_)
        threads_.emplace_back([this, source = s.get()] {
            pthread_setname_np(pthread_self(), "rb-replays");
            run(*source);
        });
}

ReplayReads::~ReplayReads() { stop(); }

bool ReplayReads::read(std::string id, Done done) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || waiting_.size() >= options_.maxWaiting) return false;
        waiting_.push_back({std::move(id), std::move(done)});
    }
    wake_.notify_one();
    return true;
}

void ReplayReads::stop() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that a thread between checking the condition and falling asleep
        // cannot miss the wake-up.
        stopping_ = true;
    }
    wake_.notify_all();
    // joinable() lets the destructor call this again after an explicit stop(). Not to be called
    // from `done`: a thread cannot join itself.
    for (auto& t : threads_)
        if (t.joinable()) t.join();
}

std::int64_t ReplayReads::notBeforeUs() const {
    // The smallest value lets every created_us pass. A retention of 720 hours instead gives now
    // minus 2,592,000,000,000 microseconds.
    if (options_.retention.count() == 0) return std::numeric_limits<std::int64_t>::min();
    const auto before = std::chrono::system_clock::now() - options_.retention;
    return std::chrono::duration_cast<std::chrono::microseconds>(before.time_since_epoch()).count();
}

void ReplayReads::run(ReplaySource& source) {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (waiting_.empty()) return;  // stopping, every read answered
        Pending next = std::move(waiting_.front());
        waiting_.pop_front();
        // Unlocked during the database read and the callback, so others can queue and take reads
        // meanwhile, and `done` may itself call read().
        lock.unlock();
        Outcome outcome = Outcome::missing;
        std::string file;
        try {
            if (std::optional<std::string> found = source.read(next.id, notBeforeUs())) {
                outcome = Outcome::found;
                file = std::move(*found);
            }
        } catch (const StoreError& e) {
            outcome = Outcome::failed;
            failed_.report(std::string{"replay read failed: "} + e.what());
        }
        next.done(outcome, std::move(file));
        lock.lock();
    }
}

}  // namespace rbserver
