#pragma once
// Copies the SQLite write-ahead log back into the database file on its own thread and
// connection, so the writer never stalls on a checkpoint (and its fsync) while clients wait.
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "LogWriter.h"

struct sqlite3;

namespace rbserver {

class SqliteCheckpointer {
public:
    SqliteCheckpointer(const std::filesystem::path& file, LogWriter& log);
    ~SqliteCheckpointer();  // a last full checkpoint, then the thread ends
    SqliteCheckpointer(const SqliteCheckpointer&) = delete;
    SqliteCheckpointer& operator=(const SqliteCheckpointer&) = delete;

    static constexpr auto kInterval = std::chrono::milliseconds(250);

private:
    void run();
    void checkpoint(int mode);

    sqlite3* db_ = nullptr;
    LogWriter& log_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace rbserver
