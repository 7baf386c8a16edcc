#pragma once
// Runs a shell command as a player or a test rig would and returns its exit status and everything
// it printed (standard output and error together).
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace rbtest {

struct RunResult {
    int status;  // -1 when it did not exit normally
    std::string output;
};

inline RunResult runShell(const std::string& cmd) {
    FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
    std::string out;
    std::array<char, 4096> buf{};
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    const int st = ::pclose(p);
    return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, out};
}

}  // namespace rbtest
