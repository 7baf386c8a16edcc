#pragma once
// Copies the SQLite write-ahead log back into the database file on its own thread and
// connection, so the writer never stalls on a checkpoint (and its fsync) while clients wait.
// Each checkpoint syncs the log first, so on a power loss at most the wins of the last
// interval are lost. When the writer keeps the log busy, the log is restarted from its
// beginning once it holds more than kRestartFrames: the checkpoint has then already copied
// nearly everything, so the writer waits only for the last frames, once per interval.
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "LogWriter.h"

struct sqlite3;

namespace rbserver {

class SqliteCheckpointer {
public:
    // Told the outcome of every checkpoint: an empty text when it succeeded.
    using Outcome = std::function<void(const std::string& error)>;

    SqliteCheckpointer(const std::filesystem::path& file, LogWriter& log, Outcome outcome = {});
    ~SqliteCheckpointer();  // a last full checkpoint, then the thread ends
    SqliteCheckpointer(const SqliteCheckpointer&) = delete;
    SqliteCheckpointer& operator=(const SqliteCheckpointer&) = delete;

    static constexpr auto kInterval = std::chrono::milliseconds(250);
    static constexpr int kRestartFrames = 4096;  // 16 MiB of 4 KiB pages
    static constexpr auto kRestartWait = std::chrono::milliseconds(200);  // for the writer's lock

private:
    struct Frames {
        int inLog = 0;
        int copied = 0;
    };
    void run();
    bool checkpoint(int mode, Frames& frames);  // false on an error (reported)

    sqlite3* db_ = nullptr;
    LogWriter& log_;
    Outcome outcome_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace rbserver
