#include "store/SqliteCheckpointer.h"

#include <sqlite3.h>

#include "store/SqliteStore.h"
#include "store/Store.h"

namespace rbserver {

SqliteCheckpointer::SqliteCheckpointer(const std::filesystem::path& file, std::shared_ptr<std::atomic<bool>> restartLog,
                                       LogWriter& log, Outcome outcome)
    : restartLog_(std::move(restartLog)), failed_(log), outcome_(std::move(outcome)) {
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
    waitBrieflyWhenBusy(db_, kBusyWait);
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
    // Busy: another checkpoint was running (the writer's); the next round retries.
    if (rc == SQLITE_BUSY) return true;
    if (rc != SQLITE_OK || frames.inLog < 0) {
        const std::string why = rc != SQLITE_OK ? sqlite3_errmsg(db_) : "the database is not in WAL mode";
        failed_.report("sqlite checkpoint: " + why);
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
        if (checkpoint(SQLITE_CHECKPOINT_PASSIVE, frames) && frames.inLog > kRestartFrames) {  // never blocks the writer
            bool caughtUp = false;
            for (int round = 0; round < kCatchUpRounds && !caughtUp; ++round) {
                const int before = frames.inLog;
                if (!checkpoint(SQLITE_CHECKPOINT_PASSIVE, frames)) break;
                caughtUp = frames.inLog - before <= kRestartResidualFrames;
            }
            // Then wait in any case, so the writer's own checkpoint does not meet one of ours.
            if (caughtUp) restartLog_->store(true, std::memory_order_release);
        }
        lock.lock();
        wake_.wait_for(lock, kInterval, [this] { return stopping_; });
    }
}

}  // namespace rbserver
