#include "SqliteCheckpointer.h"

#include <sqlite3.h>

#include "Store.h"

namespace rbserver {

SqliteCheckpointer::SqliteCheckpointer(const std::filesystem::path& file, LogWriter& log) : log_(log) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw StoreError("cannot open " + file.string() + " for checkpoints: " + why);
    }
    sqlite3_busy_timeout(db_, 1000);
    thread_ = std::thread([this] { run(); });
}

SqliteCheckpointer::~SqliteCheckpointer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
    checkpoint(SQLITE_CHECKPOINT_TRUNCATE);
    sqlite3_close(db_);
}

void SqliteCheckpointer::checkpoint(int mode) {
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, mode, nullptr, nullptr);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY) log_.message(std::string{"sqlite checkpoint: "} + sqlite3_errmsg(db_));
}

void SqliteCheckpointer::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        wake_.wait_for(lock, kInterval);
        lock.unlock();
        checkpoint(SQLITE_CHECKPOINT_PASSIVE);  // never blocks the writer
        lock.lock();
    }
}

}  // namespace rbserver
