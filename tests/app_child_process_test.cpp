// A program the game talks to in lines (the platform's child process, for outside bots): lines
// there and back, a wait that ends in time, the end of its output, a program that stops reading,
// and one that ignores SIGTERM is still ended with the object.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/services/ChildProcess.h"

using rb::ChildProcess;

namespace {

std::unique_ptr<ChildProcess> started(const std::string& command) {
    std::string error;
    auto child = ChildProcess::start(command, error);
    EXPECT_NE(child, nullptr) << error;
    return child;
}

double secondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

TEST(ChildProcess, LinesGoThereAndBack) {
    auto child = started("while read line; do echo \"got $line\"; done");
    for (const char* line : {"one", "{\"step\":2}", ""}) {
        ASSERT_EQ(child->writeLine(line, 5), ChildProcess::Write::Written);
        std::string answer;
        ASSERT_EQ(child->readLine(answer, 5), ChildProcess::Read::Line);
        EXPECT_EQ(answer, std::string("got ") + line);
    }
}

TEST(ChildProcess, AWaitEndsInTimeAndTheEndOfItsOutputShows) {
    auto silent = started("sleep 30");
    std::string line;
    const auto t = std::chrono::steady_clock::now();
    EXPECT_EQ(silent->readLine(line, 0.1), ChildProcess::Read::Timeout);
    EXPECT_LT(secondsSince(t), 3.0);
    auto brief = started("echo last; exit 0");
    EXPECT_EQ(brief->readLine(line, 5), ChildProcess::Read::Line);
    EXPECT_EQ(line, "last");
    EXPECT_EQ(brief->readLine(line, 5), ChildProcess::Read::Closed);
}

TEST(ChildProcess, AProgramThatStopsReadingFailsTheWrite) {
    auto gone = started("exit 0");
    std::string line;
    ASSERT_EQ(gone->readLine(line, 5), ChildProcess::Read::Closed);  // it has ended
    // Its pipe may outlive it for a moment where another thread of this process is starting a
    // program at the same time (that program holds a copy until it runs): write until it fails.
    ChildProcess::Write w = ChildProcess::Write::Written;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (w == ChildProcess::Write::Written && std::chrono::steady_clock::now() < deadline) {
        w = gone->writeLine("hello", 1);
        if (w == ChildProcess::Write::Written) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(w, ChildProcess::Write::Closed);
    // One that lives but never reads: the pipe fills, and the write gives up in time.
    auto deaf = started("sleep 30");
    const std::string big(4096, 'x');
    w = ChildProcess::Write::Written;
    for (int i = 0; i < 100 && w == ChildProcess::Write::Written; ++i) w = deaf->writeLine(big, 0.05);
    EXPECT_EQ(w, ChildProcess::Write::Full);
}

TEST(ChildProcess, ItsEndEndsTheProgramAndWhatItStarted) {
    const std::string pidFile = std::string(::testing::TempDir()) + "rb-child-" + std::to_string(::getpid());
    {
        // A shell that ignores SIGTERM, with a child of its own that does the same.
        auto child = started("trap '' TERM; sh -c \"trap '' TERM; echo \\$\\$ > " + pidFile +
                             "; echo ready; sleep 30\"");
        std::string line;
        ASSERT_EQ(child->readLine(line, 5), ChildProcess::Read::Line);
        ASSERT_EQ(line, "ready");
    }
    int pid = 0;
    std::ifstream(pidFile) >> pid;
    ASSERT_GT(pid, 0);
    // Gone, or at most a zombie its init has not reaped yet.
    bool alive = ::kill(pid, 0) == 0;
    for (int i = 0; i < 100 && alive; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string ignored, state;
        stat >> ignored >> ignored >> state;
        alive = stat && state != "Z";
    }
    EXPECT_FALSE(alive);
    std::remove(pidFile.c_str());
}
