/*
 * Compares the device and inode that two paths name now with those the DataDirLock holds, on a
 * thread of its own. run() sleeps on the condition variable between looks, and look() returns the
 * first mismatch as text. Other threads read the verdict from an atomic and never wait for a look.
 * The lock and the log are held by reference and must outlive this object.
 */
#include "store/DataDirWatch.h"

#include <pthread.h>
#include <sys/stat.h>

namespace rbserver {
namespace {

// What `path` names now, if anything.
std::optional<FileIdentity> identityAt(const std::filesystem::path& path) {
    struct stat st {};
    // A failed stat counts as nothing there whatever the cause, a denied permission included.
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino};
}

}  // namespace

DataDirWatch::DataDirWatch(const DataDirLock& lock, LogWriter& log, Changed changed)
    : lock_(lock), log_(log), changed_(std::move(changed)), thread_([this] {
          pthread_setname_np(pthread_self(), "rb-folder-watch");
          run();
      }) {}

DataDirWatch::~DataDirWatch() {
    {
        // Without the mutex the flag could be set between the thread's test and its sleep, and the
        // wake-up would be missed.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

std::optional<std::string> DataDirWatch::look() const {
    const auto folder = identityAt(lock_.folder());
    if (!folder) return "the data folder " + lock_.folder().string() + " is gone (removed or moved away)";
    if (*folder != lock_.folderIdentity())
        return "the data folder " + lock_.folder().string() + " was replaced by another folder";
    const auto database = identityAt(lock_.databaseFile());
    if (!database) return "the database file " + lock_.databaseFile().string() + " is gone";
    if (*database != lock_.databaseIdentity())
        return "the database file " + lock_.databaseFile().string() + " was replaced by another file";
    return std::nullopt;
}

void DataDirWatch::run() {
    std::unique_lock lock(mutex_);
    std::chrono::steady_clock::time_point lastSaid{};
    while (!wake_.wait_for(lock, kInterval, [this] { return stopping_; })) {
        const auto problem = look();
        const bool wasIntact = intact_.exchange(!problem, std::memory_order_relaxed);
        const auto now = std::chrono::steady_clock::now();
        // A problem that lasts 150 looks is logged at about looks 1, 61 and 121.
        if (problem && (wasIntact || now - lastSaid >= kReminder)) {
            log_.message("DATA FOLDER GONE: " + *problem + "; the server writes to files that its next start will not "
                         "see, so every write is refused (503) and /healthz fails until it runs on its data folder "
                         "again (restore the folder, or restart the server)");
            lastSaid = now;
        }
        if (!problem && !wasIntact) log_.message("data folder back: " + lock_.folder().string() + " is the one the server writes");
        // Told on changes only: a folder first gone and then replaced stays one problem.
        if (wasIntact != !problem && changed_) changed_(problem ? "data folder gone or replaced" : "");
    }
}

}  // namespace rbserver
