/*
 * Appends log lines to a file through POSIX calls and rotates it by size. The constructor and
 * write share one sequence, moveAside then open, so the old file gets its new name before a fresh
 * one takes the path. File system errors land in an error code, and without a descriptor write
 * does nothing.
 */
#include "platform/core/LogFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace rb {

LogFile::LogFile(std::filesystem::path path, std::uintmax_t rotateBytes)
    : path_(std::move(path)), rotateBytes_(rotateBytes) {
    moveAside();
    open();
}

LogFile::~LogFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::filesystem::path LogFile::keptName(const std::filesystem::path& path, int age) {
    return path.string() + "." + std::to_string(age);
}

void LogFile::moveAside() const {
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) return;
    // Oldest first: .1 becomes .2 over the one dropped, then the current file becomes .1.
    std::filesystem::remove(keptName(path_, kKeptFiles - 1), ec);
    for (int age = kKeptFiles - 2; age >= 1; --age)
        if (std::filesystem::exists(keptName(path_, age), ec))
            std::filesystem::rename(keptName(path_, age), keptName(path_, age + 1), ec);
    std::filesystem::rename(path_, keptName(path_, 1), ec);
}

void LogFile::open() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    size_ = 0;
}

void LogFile::write(std::string_view line) {
    if (fd_ < 0) return;
    buffer_.assign(line);
    buffer_ += '\n';
    // An empty file takes a line of any length, so an oversized line does not rotate it. With a
    // limit of 100 and 90 bytes written, a 10-character line makes 101 and rotates.
    if (size_ > 0 && size_ + buffer_.size() > rotateBytes_) {
        moveAside();
        open();
        if (fd_ < 0) return;
    }
    const char* at = buffer_.data();
    std::size_t left = buffer_.size();
    while (left > 0) {
        // The call may take just part of the buffer; the loop then goes on from there.
        const ssize_t n = ::write(fd_, at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // a full disk: the game plays on without its log
        at += n;
        left -= static_cast<std::size_t>(n);
    }
    size_ += buffer_.size();
}

}  // namespace rb
