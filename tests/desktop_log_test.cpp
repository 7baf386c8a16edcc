// Where the log's lines go: in a window the terminal shows the start, the folders and address
// used, warnings and errors, while rallybrawl.log keeps every line, the game's own per-step lines
// too; a headless run prints every line, as its tests and tools read them there.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "GameProcess.h"
#include "ShellRun.h"
#include "platform/core/Log.h"

namespace {

namespace fs = std::filesystem;

// Removes what an earlier run left and returns the path without creating the folder, so the game
// starts with no data folder at all. Process id and name keep the tests apart.
fs::path freshDir(const std::string& name) {
    const fs::path d = fs::temp_directory_path() / ("rb-log-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(d);
    return d;
}

// Both display variables are removed, so no run opens a window on the developer's desktop,
// whichever mode is given. Ninety frames of automatic play are enough to produce the game's own
// per-step lines.
std::string fightRun(const std::string& mode, const fs::path& data) {
    return "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(RB_GAME_BINARY) + " " + mode +
           " --mute --scene fightScene --autoplay --frames 90 --server http://127.0.0.1:9 --data-dir " + data.string();
}

}  // namespace

TEST(LogLevels, ASinkTakesTheLinesOfItsLevelAndAbove) {
    std::vector<std::string> every, terminal;
    const rb::ScopedLogSink all([&](std::string_view l) { every.emplace_back(l); });
    const rb::ScopedLogSink quiet([&](std::string_view l) { terminal.emplace_back(l); }, rb::LogLevel::Info);
    // A line logged without a level ranks below Info, so it reaches the first sink alone: four
    // lines there, three in the other.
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
    // Error output is discarded, so the checks below see standard output alone.
    const rbtest::RunResult r = rbtest::runShell(fightRun("", data) + " 2>/dev/null");
    ASSERT_EQ(r.status, 0) << r.output.substr(0, 600);
    for (const char* start : {"Assets from ", "Data in " , "Web service at http://127.0.0.1:9"})
        EXPECT_NE(r.output.find(start), std::string::npos) << start << "\n" << r.output.substr(0, 600);
    EXPECT_EQ(r.output.find("Changing confidence"), std::string::npos) << r.output.substr(0, 600);
    const std::string file = rbtest::GameProcess::readText((data / "rallybrawl.log").string());
    // Finding the line in the file proves that this run wrote it, without which its absence from
    // the terminal would mean nothing.
    EXPECT_NE(file.find("Changing confidence to "), std::string::npos);
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // file's first words.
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
