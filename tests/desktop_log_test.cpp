// Where the log's lines go: in a window the terminal shows the start, the folders and address
// used, warnings and errors, while rallybrawl.log keeps every line, the game's own per-step lines
// too; a headless run prints every line, as its tests and tools read them there. The file takes
// each line as it comes (a killed game keeps them), keeps the previous run's as rallybrawl.log.1
// and moves aside at its size limit, three files at most.
#include <gtest/gtest.h>

#include <unistd.h>

#include <signal.h>

#include <filesystem>
#include <fstream>

#include "GameProcess.h"
#include "ShellRun.h"
#include "platform/core/Log.h"
#include "platform/core/LogFile.h"

namespace {

namespace fs = std::filesystem;

// The folder is emptied but not made: the LogFile tests create it themselves, the game runs do
// not. The process id keeps runs at the same time apart, and the name keeps the tests of one run
// apart.
fs::path freshDir(const std::string& name) {
    const fs::path d = fs::temp_directory_path() / ("rb-log-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(d);
    return d;
}

// An empty mode gives the windowed run. Both display variables are cleared so it opens nothing on
// the desktop, and the frame count makes the game end by itself.
std::string fightRun(const std::string& mode, const fs::path& data) {
    return "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(RB_GAME_BINARY) + " " + mode +
           " --mute --scene fightScene --autoplay --frames 90 --server http://127.0.0.1:9 --data-dir " + data.string();
}

}  // namespace

TEST(LogLevels, ASinkTakesTheLinesOfItsLevelAndAbove) {
    // Declared before the sinks, which hold references to them, so the vectors outlive both.
    std::vector<std::string> every, terminal;
    const rb::ScopedLogSink all([&](std::string_view l) { every.emplace_back(l); });
    const rb::ScopedLogSink quiet([&](std::string_view l) { terminal.emplace_back(l); }, rb::LogLevel::Info);
    // A line logged without a level ranks below Info: the sink with no level given takes it, the
    // Info one does not, hence four lines against three.
    rb::log("Changing confidence to 0.3");
    rb::log(rb::LogLevel::Info, "Assets from /usr/share/rallybrawl/assets");
    rb::log(rb::LogLevel::Warning, "Model not found: Emmerich");
    rb::log(rb::LogLevel::Error, "rallybrawl: no assets");
    EXPECT_EQ(every.size(), 4u);
    EXPECT_EQ(terminal, (std::vector<std::string>{"Assets from /usr/share/rallybrawl/assets", "Model not found: Emmerich",
                                                  "rallybrawl: no assets"}));
}

TEST(LogRouting, AWindowsTerminalStaysQuietWhileTheFileKeepsEveryLine) {
    const fs::path data = freshDir("window");
    const rbtest::RunResult r = rbtest::runShell(fightRun("", data) + " 2>/dev/null");
    ASSERT_EQ(r.status, 0) << r.output.substr(0, 600);
    for (const char* start : {"Assets from ", "Data in " , "Web service at http://127.0.0.1:9"})
        EXPECT_NE(r.output.find(start), std::string::npos) << start << "\n" << r.output.substr(0, 600);
    // This holds only together with the file check that follows: a bout that never logged a step
    // would also leave the terminal without these lines.
    EXPECT_EQ(r.output.find("Changing confidence"), std::string::npos) << r.output.substr(0, 600);
    const std::string file = rbtest::GameProcess::readText((data / "rallybrawl.log").string());
    EXPECT_NE(file.find("Changing confidence to "), std::string::npos);
    // Searching backwards from position 0 can match only at the very start, so this asks that the
    // file begins with that line.
    EXPECT_EQ(file.rfind("Assets from ", 0), 0u) << "the file keeps the start too";
    fs::remove_all(data);
}

TEST(LogRouting, AHeadlessRunPrintsEveryLine) {
    const fs::path data = freshDir("headless");
    const rbtest::RunResult r = rbtest::runShell(fightRun("--headless", data));
    ASSERT_EQ(r.status, 0) << r.output.substr(0, 600);
    EXPECT_NE(r.output.find("Changing confidence to "), std::string::npos) << r.output.substr(0, 600);
    fs::remove_all(data);
}

namespace {

std::string fileText(const fs::path& p) { return rbtest::GameProcess::readText(p.string()); }

}  // namespace

// Each pass opens a new LogFile, as a new start of the game would. Opening is what moves the older
// files along, not closing: after the last pass "run 4" still sits under the plain name, with "run
// 3" and "run 2" behind it.
TEST(LogFile, ThePreviousRunIsKeptAsTheFirstOlderFileAndNoMoreThanThreeFilesStay) {
    const fs::path dir = freshDir("runs");
    fs::create_directories(dir);
    const fs::path log = dir / "rallybrawl.log";
    for (const char* run : {"run 1", "run 2", "run 3", "run 4"}) {
        rb::LogFile file(log);
        file.write(run);
    }
    EXPECT_EQ(fileText(log), "run 4\n");
    EXPECT_EQ(fileText(rb::LogFile::keptName(log, 1)), "run 3\n");
    EXPECT_EQ(fileText(rb::LogFile::keptName(log, 2)), "run 2\n");
    EXPECT_FALSE(fs::exists(rb::LogFile::keptName(log, 3))) << "run 1 is dropped";
    fs::remove_all(dir);
}

TEST(LogFile, EveryLineIsInTheFileAtOnceAndAFullFileMovesAside) {
    const fs::path dir = freshDir("rotate");
    fs::create_directories(dir);
    const fs::path log = dir / "rallybrawl.log";
    constexpr std::uintmax_t kLimit = 100;
    // "first" takes 6 bytes, so three of these lines bring the file to 96, and a fourth would make
    // 126 and goes to a new file. The nine lines therefore split three, three and three: the
    // oldest file also holds "first", and the newest two have 90 bytes each.
    const std::string line(29, 'x');  // 30 bytes with its line feed: three fit under the limit
    rb::LogFile file(log, kLimit);
    file.write("first");
    // Read while the LogFile is still open, so a line waiting in a buffer would be missed here.
    EXPECT_EQ(fileText(log), "first\n") << "written before the file closes";
    for (int i = 0; i < 9; ++i) file.write(line);
    EXPECT_LE(fs::file_size(log), kLimit);
    EXPECT_LE(fs::file_size(rb::LogFile::keptName(log, 1)), kLimit);
    EXPECT_TRUE(fs::exists(rb::LogFile::keptName(log, 2)));
    EXPECT_FALSE(fs::exists(rb::LogFile::keptName(log, 3)));
    EXPECT_EQ(fileText(log), line + "\n" + line + "\n" + line + "\n") << "whole lines, the newest here";
    fs::remove_all(dir);
}

TEST(LogRouting, AGameKilledWithoutWarningKeepsEveryLineItWrote) {
    const fs::path data = freshDir("killed");
    const fs::path log = data / "rallybrawl.log";
    // In a window (the offscreen driver), a bout whose every step logs.
    rbtest::GameProcess game({"--mute", "--scene", "fightScene", "--autoplay", "--server", "http://127.0.0.1:9",
                              "--data-dir", data.string()},
                             (fs::temp_directory_path() / ("rb-log-killed-" + std::to_string(::getpid()) + ".out")).string());
    // The kill must wait for a step line, or the game could die before the bout had logged
    // anything.
    ASSERT_TRUE(rbtest::GameProcess::waitFor([&] { return fileText(log).find("Changing confidence to ") != std::string::npos; }))
        << "the bout's lines reach the file while it runs";
    // SIGKILL can't be caught, so the game gets no chance to flush or close its log; what the file
    // holds now was written before.
    game.signal(SIGKILL);
    EXPECT_EQ(game.wait(), -1);
    const std::string text = fileText(log);
    EXPECT_EQ(text.rfind("Assets from ", 0), 0u);
    // Asserted, not expected, because back() on an empty string is undefined.
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n') << "no line cut short";
    fs::remove_all(data);
}
