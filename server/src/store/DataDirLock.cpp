#include "store/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "store/Store.h"

namespace rbserver {
namespace {

// An open descriptor of `file` (created if missing) that holds its exclusive lock.
int lockFile(const std::filesystem::path& file, const std::filesystem::path& dataDir) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) throw StoreError("cannot open " + file.string() + ": " + std::strerror(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            throw StoreError("another rallybrawl-server is using the data folder " + dataDir.string() +
                             " (" + file.string() + " is locked); give each server its own --data-dir, or "
                             "use PostgreSQL to run several");
        throw StoreError("cannot lock " + file.string() + ": " + std::strerror(error));
    }
    return fd;
}

}  // namespace

DataDirLock::DataDirLock(const std::filesystem::path& dataDir, const std::filesystem::path& databaseFile) {
    folderFd_ = lockFile(dataDir / kFileName, dataDir);
    try {
        databaseFd_ = lockFile(databaseFile, dataDir);  // an empty file is an empty SQLite database
    } catch (...) {
        ::close(folderFd_);
        throw;
    }
}

DataDirLock::~DataDirLock() {
    ::close(databaseFd_);
    ::close(folderFd_);
}

}  // namespace rbserver
