#pragma once
// Keeps a second server off an SQLite database: two processes writing one database would each
// keep their own standings cache and drift apart. Three locks, all held for the life of the
// process and released by the kernel however it ends:
// - the database file itself (flock), so that a lock file removed by hand lets nobody in;
// - rallybrawl.lock (flock), for servers of earlier releases that know only that file;
// - the folder's path (an abstract socket named after it), so that a folder removed and made
//   anew at the same place, whose new files nobody has locked, still lets nobody in while this
//   server runs (within one network namespace; the file locks hold across them).
//
// flock locks are apart from the POSIX record locks SQLite takes on the same file. Closing any
// descriptor of the database would drop those, so this lock must outlive every SQLite connection
// of the process (it is made first and released last).
#include <sys/types.h>

#include <filesystem>

namespace rbserver {

// Which file a path named when it was looked at: files with the same path and another identity
// are other files.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

class DataDirLock {
public:
    // Throws StoreError with a clear reason when another process holds the folder.
    DataDirLock(const std::filesystem::path& dataDir, const std::filesystem::path& databaseFile);
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    const std::filesystem::path& folder() const { return folder_; }  // canonical
    const std::filesystem::path& databaseFile() const { return databaseFile_; }
    FileIdentity folderIdentity() const { return folderIdentity_; }
    FileIdentity databaseIdentity() const { return databaseIdentity_; }

    static constexpr const char* kFileName = "rallybrawl.lock";

private:
    std::filesystem::path folder_;
    std::filesystem::path databaseFile_;
    FileIdentity folderIdentity_;
    FileIdentity databaseIdentity_;
    int pathLockFd_ = -1;
    int folderFd_ = -1;
    int databaseFd_ = -1;
};

}  // namespace rbserver
