#include "SqliteCheckpointer.h"

#include <sqlite3.h>

#include "SqliteStore.h"
#include "Store.h"

namespace rbserver {

SqliteCheckpointer::SqliteCheckpointer(const std::filesystem::path& file, LogWriter& log, Outcome outcome)
    : log_(log), outcome_(std::move(outcome)) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw StoreError("cannot open " + file.string() + " for checkpoints: " + why);
    }
    // A connection learns that the file is in WAL mode only when it first reads it; until then a
    // checkpoint on it does nothing at all.
    char* err = nullptr;
    if (sqlite3_exec(db_, "PRAGMA synchronous=NORMAL; SELECT COUNT(*) FROM sqlite_schema", nullptr, nullptr, &err) !=
        SQLITE_OK) {
        const std::string why = err ? err : "unknown error";
        sqlite3_free(err);
        sqlite3_close(db_);
        throw StoreError("cannot read " + file.string() + " for checkpoints: " + why);
    }
    waitBrieflyWhenBusy(db_, kRestartWait);
    thread_ = std::thread([this] { run(); });
}

SqliteCheckpointer::~SqliteCheckpointer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
    Frames frames;
    checkpoint(SQLITE_CHECKPOINT_TRUNCATE, frames);
    sqlite3_close(db_);
}

bool SqliteCheckpointer::checkpoint(int mode, Frames& frames) {
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, mode, &frames.inLog, &frames.copied);
    // Busy: the writer held its lock for the whole wait (a restart only); the next round retries.
    if (rc == SQLITE_BUSY) return true;
    if (rc != SQLITE_OK || frames.inLog < 0) {
        const std::string why = rc != SQLITE_OK ? sqlite3_errmsg(db_) : "the database is not in WAL mode";
        log_.message("sqlite checkpoint: " + why);
        if (outcome_) outcome_(why);
        return false;
    }
    if (outcome_) outcome_({});
    return true;
}

void SqliteCheckpointer::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        lock.unlock();
        Frames frames;
        const bool ok = checkpoint(SQLITE_CHECKPOINT_PASSIVE, frames);  // never blocks the writer
        // A writer that never pauses keeps the log from ever being copied to its end, so the log
        // would only grow: restart it while it still holds few frames that are not yet copied.
        // Then wait in any case: the restart itself happens at the writer's next batch, and
        // asking again at once would only keep taking the lock the writer needs for it.
        if (ok && frames.inLog > kRestartFrames) {
            // One more passive round first copies what came in during the first, so the restart,
            // which holds the writer back while it copies and syncs, has only a few frames left.
            if (checkpoint(SQLITE_CHECKPOINT_PASSIVE, frames)) checkpoint(SQLITE_CHECKPOINT_RESTART, frames);
        }
        lock.lock();
        wake_.wait_for(lock, kInterval, [this] { return stopping_; });
    }
}

}  // namespace rbserver
