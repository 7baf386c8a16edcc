/*
 * Replaces a file through a flushed temporary sibling and a rename, and moves files aside under a
 * name not yet taken. The temporary sits in the same folder because a rename cannot cross file
 * systems.
 */
#include "platform/services/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace rb {
namespace {

bool writeAll(int fd, const std::string& data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // A signal interrupted the call before it wrote anything, so the same range is tried
            // again.
            if (errno == EINTR) continue;
            return false;
        }
        // write() may accept only part: if it takes 4 of 10 bytes, the next call starts at byte 4
        // with 6 left.
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Makes the rename itself durable: the folder's entry is flushed too.
void syncDirectory(const std::filesystem::path& dir) {
    // A bare file name has an empty parent path, which stands for the working directory.
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool writeFileAtomically(const std::filesystem::path& file, const std::string& text, std::string& error) {
    std::error_code ec;
    // If the folder could not be made, the open below fails and reports it.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    const std::string tmp = file.string() + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write " + tmp + ": " + std::strerror(errno);
        return false;
    }
    // The data must be flushed before the rename, or a crash could leave the final name on an
    // incomplete file.
    const bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || ::rename(tmp.c_str(), file.c_str()) != 0) {
        error = "cannot save " + file.string() + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    syncDirectory(file.parent_path());
    return true;
}

std::filesystem::path keptAsideName(const std::filesystem::path& file) {
    const std::string first = file.string() + ".bad";
    std::error_code ec;
    std::filesystem::path name = first;
    // symlink_status does not follow links, so a dangling link also counts as a taken name.
    for (int n = 1; std::filesystem::exists(std::filesystem::symlink_status(name, ec)); ++n)
        name = first + "." + std::to_string(n);
    return name;
}

std::optional<std::filesystem::path> keepAside(const std::filesystem::path& file) {
    const std::filesystem::path bad = keptAsideName(file);
    std::error_code ec;
    std::filesystem::rename(file, bad, ec);
    if (ec) return std::nullopt;
    return bad;
}

}  // namespace rb
