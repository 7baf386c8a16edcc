#pragma once
// Watches the SQLite data folder and database file once a second: a folder removed, moved away or
// replaced, or a database file deleted or swapped, leaves the server writing to a file that the
// next start will never see, so every win it acknowledged from then on would be lost. While
// either path no longer names the file the server opened, it is unhealthy, refuses writes (503)
// and says so in the log at once and every minute; once the paths name them again (a folder moved
// back) it goes on as before. A second server is kept off a folder made anew by DataDirLock.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "ops/LogWriter.h"
#include "store/DataDirLock.h"

namespace rbserver {

class DataDirWatch {
public:
    // Told the problem when it starts ("data folder gone ..."), and an empty text when it ends.
    using Changed = std::function<void(const std::string& problem)>;

    DataDirWatch(const DataDirLock& lock, LogWriter& log, Changed changed);
    ~DataDirWatch();
    DataDirWatch(const DataDirWatch&) = delete;
    DataDirWatch& operator=(const DataDirWatch&) = delete;

    // False while the folder or the database file is not the one the server writes.
    bool intact() const { return intact_.load(std::memory_order_relaxed); }

    static constexpr auto kInterval = std::chrono::seconds(1);
    static constexpr auto kReminder = std::chrono::minutes(1);

private:
    void run();
    // What is wrong now, for the log (with the paths); nullopt when nothing is.
    std::optional<std::string> look() const;

    const DataDirLock& lock_;
    LogWriter& log_;
    Changed changed_;
    std::atomic<bool> intact_{true};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace rbserver
