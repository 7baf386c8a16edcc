#pragma once
// Keeps a second server off an SQLite data folder: two processes writing one database would each
// keep their own standings cache and drift apart. Held (flock) for the life of the process; the
// kernel releases it when the process ends, however it ends.
#include <filesystem>

namespace rbserver {

class DataDirLock {
public:
    // Throws StoreError with a clear reason when another process holds the folder.
    explicit DataDirLock(const std::filesystem::path& dataDir);
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    static constexpr const char* kFileName = "rallybrawl.lock";

private:
    int fd_ = -1;
};

}  // namespace rbserver
