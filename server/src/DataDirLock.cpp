/*
 * Opens or creates the lock file in the data folder and takes an exclusive flock on it; the open
 * descriptor carries the lock, so the folder stays held until the object is destroyed.
 */
#include "DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Store.h"

namespace rbserver {

DataDirLock::DataDirLock(const std::filesystem::path& dataDir) {
    const auto file = dataDir / kFileName;
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) throw StoreError("cannot open " + file.string() + ": " + std::strerror(errno));
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        // Saved at once, since close() may overwrite errno before the cause is tested below.
        const int error = errno;
        ::close(fd_);
        fd_ = -1;
        if (error == EWOULDBLOCK)
            throw StoreError("another rallybrawl-server is using the data folder " + dataDir.string() +
                             " (" + file.string() + " is locked); give each server its own --data-dir, or "
                             "use PostgreSQL to run several");
        throw StoreError("cannot lock " + file.string() + ": " + std::strerror(error));
    }
}

DataDirLock::~DataDirLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace rbserver
