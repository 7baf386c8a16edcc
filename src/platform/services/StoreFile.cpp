/*
 * Reads and writes one text file for a store and remembers in failure_ why saving does not work.
 * The constructor probes the folder, so failure_ can be set before the first write; write() then
 * replaces or clears it as attempts fail or succeed. When the store cannot use the text from
 * read(), setAside() has to come before the next write(), or the damaged file would be
 * overwritten.
 */
#include "platform/services/StoreFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/services/AtomicFile.h"

namespace rb {

StoreFile::StoreFile(std::filesystem::path file, std::string what) : file_(std::move(file)), what_(std::move(what)) {
    probeFolder();
}

void StoreFile::probeFolder() {
    // A folder that cannot take the file is known before the first save (a bout's point is only
    // saved at its end): its temporary file is made and removed again.
    std::error_code ec;
    if (!std::filesystem::is_directory(file_.parent_path(), ec)) return;  // the first save makes it
    const std::string tmp = file_.string() + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return;
    }
    failure_ = "cannot write " + tmp + ": " + std::strerror(errno);
    log(LogLevel::Warning, what_ + ": " + failure_);
}

std::optional<std::string> StoreFile::read() const {
    std::error_code ec;
    // No file and an empty file stay distinct: the first gives nullopt, the second an empty
    // string.
    if (!std::filesystem::exists(file_, ec)) return std::nullopt;
    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void StoreFile::setAside(std::string_view fallback) {
    const std::string head = what_ + " " + file_.string() + " could not be read; " + std::string(fallback);
    if (const auto bad = keepAside(file_)) {
        log(LogLevel::Warning, head + ", old file kept as " + bad->string());
        return;
    }
    // From now on write() returns before it touches failure_, so this reason stays readable.
    untouchable_ = true;
    failure_ = "cannot move the damaged " + file_.filename().string() + " aside";
    log(LogLevel::Warning, head + "; it could not be moved aside, so nothing is saved over it");
}

bool StoreFile::write(const std::string& text) {
    if (untouchable_) return false;
    std::string error;
    if (!writeFileAtomically(file_, text, error)) {
        // A reason already held, from the probe or an earlier write, was logged when it was set,
        // so a retry just updates the text.
        if (failure_.empty()) log(LogLevel::Warning, what_ + ": " + error);
        failure_ = error;
        return false;
    }
    if (!failure_.empty()) log(LogLevel::Info, what_ + ": saved again in " + file_.string());
    failure_.clear();
    return true;
}

}  // namespace rb
