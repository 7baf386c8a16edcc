/*
 * Claims a data folder for one process by holding three descriptors open, and records which folder
 * and database file they were taken for. The constructor resolves the folder, then locks its path,
 * the lock file and the database in that order; if a lock fails, it gives back those already taken
 * and throws. The descriptors are the locks, so they stay open until the destructor.
 */
#include "store/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "store/Store.h"

namespace rbserver {
namespace {

std::string inUse(const std::filesystem::path& dataDir, const std::string& what) {
    return "another rallybrawl-server is using the data folder " + dataDir.string() + " (" + what +
           "); give each server its own --data-dir, or use PostgreSQL to run several";
}

// An open descriptor of `file` (created if missing) that holds its exclusive lock.
int lockFile(const std::filesystem::path& file, const std::filesystem::path& dataDir) {
    // A flock lasts as long as any descriptor of this open file; O_CLOEXEC keeps programs started
    // by the server from inheriting one and holding the lock after it ends.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) throw StoreError("cannot open " + file.string() + ": " + std::strerror(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, as close may overwrite errno.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) throw StoreError(inUse(dataDir, file.string() + " is locked"));
        throw StoreError("cannot lock " + file.string() + ": " + std::strerror(error));
    }
    return fd;
}

// The 64-bit FNV-1a hash. Servers must compute the same name for the same folder, which std::hash
// does not promise across library implementations.
std::uint64_t fnv1a(std::string_view text) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ULL;
    }
    return h;
}

// A socket bound to a name made of the folder's path: a second bind of the name fails while this
// process lives, whatever became of the folder.
int lockPath(const std::filesystem::path& folder) {
    // Never listened on or connected: only the bound name matters.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw StoreError(std::string{"cannot make the data folder's lock: "} + std::strerror(errno));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    char name[64];
    const int length = std::snprintf(name, sizeof name, "rallybrawl-server data folder %016llx",
                                     static_cast<unsigned long long>(fnv1a(folder.string())));
    // The hash gives a name of fixed length, 46 bytes, where a long path would not fit in
    // sun_path.
    std::memcpy(address.sun_path + 1, name, static_cast<std::size_t>(length));  // sun_path[0] = 0: abstract
    // In an abstract name every byte within the given size counts, zeros too, so the size ends
    // exactly with the text.
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + static_cast<std::size_t>(length));
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), size) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EADDRINUSE) throw StoreError(inUse(folder, "its path is locked"));
        throw StoreError(std::string{"cannot lock the data folder's path: "} + std::strerror(error));
    }
    return fd;
}

FileIdentity identityOf(int fd) {
    struct stat st {};
    // On failure the identity is device 0, inode 0.
    if (::fstat(fd, &st) != 0) return {};
    return {st.st_dev, st.st_ino};
}

}  // namespace

// Resolving links and relative parts makes different spellings of one folder give the same lock
// name. Only the file name of databaseFile is used, so the database is always looked for inside
// this folder.
DataDirLock::DataDirLock(const std::filesystem::path& dataDir, const std::filesystem::path& databaseFile)
    : folder_(std::filesystem::canonical(dataDir)), databaseFile_(folder_ / databaseFile.filename()) {
    pathLockFd_ = lockPath(folder_);
    try {
        folderFd_ = lockFile(folder_ / kFileName, folder_);
        databaseFd_ = lockFile(databaseFile_, folder_);  // an empty file is an empty SQLite database
    } catch (...) {
        // The destructor does not run for a constructor that throws. databaseFd_ needs no closing,
        // as its lock is the last step that can fail here.
        if (folderFd_ >= 0) ::close(folderFd_);
        ::close(pathLockFd_);
        throw;
    }
    struct stat st {};
    if (::stat(folder_.c_str(), &st) == 0) folderIdentity_ = {st.st_dev, st.st_ino};
    databaseIdentity_ = identityOf(databaseFd_);
}

// The path's lock goes last, so a server that obtains it next finds both files already released.
DataDirLock::~DataDirLock() {
    ::close(databaseFd_);
    ::close(folderFd_);
    ::close(pathLockFd_);
}

}  // namespace rbserver
