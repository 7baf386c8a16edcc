#pragma once
// Copies the SQLite write-ahead log back into the database file on its own thread and
// connection, so the writer never stalls on a checkpoint (and its fsync) while clients wait.
// Each checkpoint syncs the log first, so on a power loss at most the wins of the last
// interval are lost. A writer that never pauses keeps the log from ever being copied to its
// end, so the log would only grow: once it holds more than kRestartFrames, passive rounds copy
// what came in during the round before until only a few frames are left, and the writer is
// asked to copy those itself before its next batch, which then starts the log from its
// beginning. SQLite's own restarting checkpoint would hold the writer back for milliseconds.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "ops/LogWriter.h"
#include "ops/RepeatedMessage.h"

struct sqlite3;

namespace rbserver {

class SqliteCheckpointer {
public:
    // Told the outcome of every checkpoint: an empty text when it succeeded.
    using Outcome = std::function<void(const std::string& error)>;

    // `restartLog`: the writer's SqliteStore::logRestartRequest().
    SqliteCheckpointer(const std::filesystem::path& file, std::shared_ptr<std::atomic<bool>> restartLog,
                       LogWriter& log, Outcome outcome = {});
    ~SqliteCheckpointer();  // a last full checkpoint, then the thread ends
    SqliteCheckpointer(const SqliteCheckpointer&) = delete;
    SqliteCheckpointer& operator=(const SqliteCheckpointer&) = delete;

    // Short: each round then copies and syncs little, which disturbs the writer least.
    static constexpr auto kInterval = std::chrono::milliseconds(50);
    static constexpr int kRestartFrames = 4096;  // 16 MiB of 4 KiB pages
    static constexpr int kRestartResidualFrames = 64;  // left for the writer to copy
    static constexpr int kCatchUpRounds = 6;
    static constexpr auto kBusyWait = std::chrono::milliseconds(200);  // the last, truncating one

private:
    struct Frames {
        int inLog = 0;
        int copied = 0;
    };
    void run();
    bool checkpoint(int mode, Frames& frames);  // false on an error (reported)

    sqlite3* db_ = nullptr;
    std::shared_ptr<std::atomic<bool>> restartLog_;
    RepeatedMessage failed_;  // a full disk fails every round, 20 times a second
    Outcome outcome_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace rbserver
