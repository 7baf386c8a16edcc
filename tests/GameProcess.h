#pragma once
// The game started as a player starts it, in a window on the offscreen video driver (no display),
// as a child process this test can signal: its output goes to a file, and the test waits for
// conditions with a deadline, never a fixed sleep.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace rbtest {

class GameProcess {
public:
    GameProcess(const std::vector<std::string>& args, const std::string& outputFile) : output_(outputFile) {
        // Made before the fork: a child of a threaded test may only make async-signal-safe calls.
        std::vector<char*> argv{const_cast<char*>(RB_GAME_BINARY)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> env;  // as the player's, without a display
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "WAYLAND_DISPLAY=", 16) != 0) env.push_back(*e);
        env.push_back(nullptr);
        const int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        pid_ = ::fork();
        if (pid_ != 0) {
            if (out >= 0) ::close(out);
            return;
        }
        ::signal(SIGINT, SIG_DFL);  // as in a player's terminal, whatever the test runner set
        ::signal(SIGTERM, SIG_DFL);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        ::execve(RB_GAME_BINARY, argv.data(), env.data());
        ::_exit(127);
    }
    ~GameProcess() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    void signal(int sig) const { ::kill(pid_, sig); }
    // The exit status, or -1 when a signal ended it (or it did not end within the deadline).
    int wait(std::chrono::seconds deadline = std::chrono::seconds(120)) {
        const auto until = std::chrono::steady_clock::now() + deadline;
        int st = 0;
        while (::waitpid(pid_, &st, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        exited_ = true;
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    std::string output() const { return readText(output_); }

    static std::string readText(const std::string& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Polls until `ready` holds, for at most `deadline`.
    static bool waitFor(const std::function<bool()>& ready, std::chrono::seconds deadline = std::chrono::seconds(120)) {
        const auto until = std::chrono::steady_clock::now() + deadline;
        while (!ready()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

private:
    pid_t pid_ = -1;
    bool exited_ = false;
    std::string output_;
};

}  // namespace rbtest
