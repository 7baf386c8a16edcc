#pragma once
// A program the game starts and talks to in lines: `/bin/sh -c COMMAND`, with a pipe to its
// standard input and one from its standard output (its standard error is the game's). It runs in
// a process group of its own, so that the end of the object ends the shell and whatever it started
// (SIGTERM, then SIGKILL if it lingers) and reaps it. Used for outside bots; the browser build
// starts nothing (WebChildProcess.cpp), and start() then says so.
#include <memory>
#include <string>
#include <string_view>

namespace rb {

class ChildProcess {
public:
    // Starts `command`; null with `error` set when it cannot be started.
    static std::unique_ptr<ChildProcess> start(const std::string& command, std::string& error);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    enum class Write {
        Written,
        Full,    // the pipe stayed full for the whole time: the program does not read
        Closed,  // the program closed its input or ended
    };
    // Writes `line` and a newline, waiting at most `timeoutSeconds` while the pipe is full. After
    // anything but Written the pipe is closed: a line cut short would garble every line after it.
    Write writeLine(std::string_view line, double timeoutSeconds);

    enum class Read {
        Line,     // `line` holds the next whole line, without its newline
        Timeout,  // no whole line within the time
        Closed,   // the program closed its output or ended, and no whole line is left
    };
    // Waits at most `timeoutSeconds` (0: not at all) for the next whole line.
    Read readLine(std::string& line, double timeoutSeconds);

    struct Impl;

private:
    explicit ChildProcess(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace rb
