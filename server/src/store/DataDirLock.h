#pragma once
// Keeps a second server off an SQLite database: two processes writing one database would each
// keep their own standings cache and drift apart. The database file itself is locked (flock), so
// a lock file removed by hand lets nobody in; rallybrawl.lock is locked too, for servers of
// earlier releases that know only that file. Held for the life of the process; the kernel
// releases both when the process ends, however it ends.
//
// flock locks are apart from the POSIX record locks SQLite takes on the same file. Closing any
// descriptor of the database would drop those, so this lock must outlive every SQLite connection
// of the process (it is made first and released last).
#include <filesystem>

namespace rbserver {

class DataDirLock {
public:
    // Throws StoreError with a clear reason when another process holds the folder.
    DataDirLock(const std::filesystem::path& dataDir, const std::filesystem::path& databaseFile);
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    static constexpr const char* kFileName = "rallybrawl.lock";

private:
    int folderFd_ = -1;
    int databaseFd_ = -1;
};

}  // namespace rbserver
