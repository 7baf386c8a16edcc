/*
 * Runs a shell command with pipes on its standard input and output and exchanges whole lines with
 * it under a time limit. start() makes the pipes and spawns the shell; writeLine() and readLine()
 * then work on the Impl, which holds our pipe ends, the pid and the bytes read ahead. Both turn
 * their timeout into a deadline once, so an interrupted or partial call does not start the wait
 * afresh. Destroying the Impl closes the pipes, ends the process group and reaps the shell.
 */
#include "platform/services/ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace rb {
namespace {

using Clock = std::chrono::steady_clock;

// A program that ignores SIGTERM gets this long before it is killed.
constexpr int kTermGraceMilliseconds = 200;
constexpr int kTermPollMilliseconds = 5;
constexpr std::size_t kReadChunk = 4096;

// Not negative, since poll takes a negative time as no limit; less than a whole millisecond counts
// as 0.
int millisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

Clock::time_point deadlineIn(double seconds) {
    return Clock::now() + std::chrono::microseconds(static_cast<long long>(seconds * 1e6));
}

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

struct ChildProcess::Impl {
    pid_t pid = -1;
    int toChild = -1;    // its standard input, ours to write (non-blocking)
    int fromChild = -1;  // its standard output, ours to read
    std::string buffer;  // read but not yet handed out
    bool eof = false;

    // Closing the pipes first lets a program that reads to the end of its input finish by itself.
    // Until waitpid reaps the shell, its pid, and so the group number, cannot pass to another
    // process.
    ~Impl() {
        closeFd(toChild);
        closeFd(fromChild);
        if (pid <= 0) return;
        ::kill(-pid, SIGTERM);
        // Looks up to 200 / 5 = 40 times, so a quick exit costs little; the wait without a limit
        // comes only after SIGKILL, which cannot be ignored.
        for (int waited = 0; waited < kTermGraceMilliseconds; waited += kTermPollMilliseconds) {
            if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
            ::usleep(kTermPollMilliseconds * 1000);
        }
        ::kill(-pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }

    // Hands out the oldest whole line and keeps the rest: "a\r\nb" gives "a" and leaves "b" until
    // its newline comes.
    bool takeLine(std::string& line) {
        const auto nl = buffer.find('\n');
        if (nl == std::string::npos) return false;
        line.assign(buffer, 0, nl);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        buffer.erase(0, nl + 1);
        return true;
    }
};

std::unique_ptr<ChildProcess> ChildProcess::start(const std::string& command, std::string& error) {
    // A program that stops reading must not end the game: writes to its pipe fail instead.
    std::signal(SIGPIPE, SIG_IGN);
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    if (::pipe2(out, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        ::close(in[0]);
        ::close(in[1]);
        return nullptr;
    }
    // All four pipe ends are close-on-exec, so the program keeps just these two duplicates; a
    // stray copy of the write end would keep it from seeing the end of its input.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&files, out[1], STDOUT_FILENO);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Group 0 stands for the child's own pid, which is what lets the destructor signal -pid.
    posix_spawnattr_setpgroup(&attr, 0);
    sigset_t defaults;
    sigemptyset(&defaults);
    // An ignored signal stays ignored across exec, so the SIG_IGN above would otherwise reach the
    // program.
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    char sh[] = "/bin/sh", dashC[] = "-c";
    std::string cmd = command;
    char* argv[] = {sh, dashC, cmd.data(), nullptr};
    pid_t pid = -1;
    const int status = ::posix_spawn(&pid, "/bin/sh", &files, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attr);
    ::close(in[0]);
    ::close(out[1]);
    // posix_spawn returns the error number instead of setting errno. A command the shell cannot
    // find is no error here: the shell has started, and readLine() reports its exit as Closed.
    if (status != 0) {
        error = std::strerror(status);
        ::close(in[1]);
        ::close(out[0]);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->pid = pid;
    impl->toChild = in[1];
    impl->fromChild = out[0];
    ::fcntl(impl->toChild, F_SETFL, ::fcntl(impl->toChild, F_GETFL) | O_NONBLOCK);
    return std::unique_ptr<ChildProcess>(new ChildProcess(std::move(impl)));
}

ChildProcess::ChildProcess(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ChildProcess::~ChildProcess() = default;

ChildProcess::Write ChildProcess::writeLine(std::string_view text, double timeoutSeconds) {
    if (impl_->toChild < 0) return Write::Closed;
    std::string line(text);
    line += '\n';
    const Clock::time_point deadline = deadlineIn(timeoutSeconds);
    std::size_t done = 0;
    Write failed = Write::Closed;
    while (done < line.size()) {
        const ssize_t n = ::write(impl_->toChild, line.data() + done, line.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) break;  // EPIPE: it stopped reading
        // The pipe is full. With a timeout of 0 the write above has still been tried once before
        // this gives Full.
        pollfd p{impl_->toChild, POLLOUT, 0};
        const int left = millisecondsLeft(deadline);
        const int ready = left == 0 ? 0 : ::poll(&p, 1, left);
        if (ready < 0 && errno == EINTR) continue;
        if (ready > 0 && !(p.revents & (POLLERR | POLLHUP))) continue;
        failed = ready == 0 ? Write::Full : Write::Closed;
        break;
    }
    if (done == line.size()) return Write::Written;
    closeFd(impl_->toChild);
    return failed;
}

ChildProcess::Read ChildProcess::readLine(std::string& line, double timeoutSeconds) {
    const Clock::time_point deadline = deadlineIn(timeoutSeconds);
    for (;;) {
        if (impl_->takeLine(line)) return Read::Line;
        if (impl_->eof || impl_->fromChild < 0) return Read::Closed;
        pollfd p{impl_->fromChild, POLLIN, 0};
        // With no time left poll is still asked, so a timeout of 0 picks up bytes already waiting
        // in the pipe.
        const int ready = ::poll(&p, 1, millisecondsLeft(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return Read::Timeout;
        char chunk[kReadChunk];
        const ssize_t n = ::read(impl_->fromChild, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        // The next round returns Closed, as no whole line is left; an unfinished last line stays
        // in the buffer and is not handed out.
        if (n <= 0) {
            impl_->eof = true;
            continue;
        }
        impl_->buffer.append(chunk, static_cast<std::size_t>(n));
    }
}

}  // namespace rb
