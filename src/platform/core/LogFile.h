#pragma once
// The game's log file (rallybrawl.log in the data folder): every line reaches the file with its
// own write as it is logged, so a run that ends without warning (killed, the display gone) keeps
// every line up to its last frame. The previous run's file is kept as rallybrawl.log.1; once the
// file reaches kRotateBytes it moves aside the same way and a new one begins, so that at most
// kKeptFiles files are kept (rallybrawl.log, .1 and .2), the oldest dropped.
//
// Lifetime: the runner's, for the whole run; the file is closed when it ends.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace rb {

class LogFile {
public:
    static constexpr std::uintmax_t kRotateBytes = 10u * 1024 * 1024;
    static constexpr int kKeptFiles = 3;

    // Moves an earlier run's file aside and opens a new one at `path`.
    explicit LogFile(std::filesystem::path path, std::uintmax_t rotateBytes = kRotateBytes);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Writes the line and a line feed at once; a line that would take the file past the limit
    // goes into a new file.
    void write(std::string_view line);
    bool isOpen() const { return fd_ >= 0; }
    // The name of a kept older file: rallybrawl.log.1 for 1.
    static std::filesystem::path keptName(const std::filesystem::path& path, int age);

private:
    void moveAside() const;
    void open();

    std::filesystem::path path_;
    std::uintmax_t rotateBytes_;
    int fd_ = -1;
    std::uintmax_t size_ = 0;
    std::string buffer_;  // the line and its line feed, for one write
};

}  // namespace rb
