// The input-script format and the game's command line, run as a player or a test rig would.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ShellRun.h"
#include "platform/app/ControlsTable.h"
#include "platform/app/InputScript.h"

namespace {

using rbtest::RunResult;
using rbtest::runShell;

// The arguments go through the shell as one string, so a value with spaces needs its own quotes,
// as the candidate names below have.
RunResult run(const std::string& args) { return runShell(std::string(RB_GAME_BINARY) + " " + args); }

// The process id keeps test processes that run side by side out of each other's files. Within one
// process the same name gives the same path again, and nothing is created or cleared here.
std::string tempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("rb-cli-" + std::to_string(::getpid()) + "-" + name)).string();
}

}  // namespace

TEST(InputScript, ParsesEveryEventKindAndRoundTrips) {
    // Sixteen lines give 14 events, as the comment and the blank line yield none. Several events
    // may share a frame: two at frame 3, four at frame 9.
    const std::string text =
        "# a comment\n"
        "1 key down UpArrow\n"
        "2 key up UpArrow\n"
        "3 axis Horizontal -0.5\n"
        "3 button down fist\n"
        "4 button up fist\n"
        "5 pointer down 640 360\n"
        "6 pointer move 700 360.5\n"
        "7 pointer up 700 360.5\n"
        "8 touch down 1 10 20\n"
        "9 click PlayButton\n"
        "9 focus out\n"
        "9 focus in\n"
        "9 screenshot shot.png\n"
        "\n"
        "10 quit\n";
    const auto events = rb::parseInputScript(text);
    ASSERT_EQ(events.size(), 14u);
    std::string back;
    for (const auto& e : events) back += rb::formatScriptEvent(e) + "\n";
    const auto again = rb::parseInputScript(back);
    ASSERT_EQ(again.size(), events.size());
    // The events are compared by their formatted text. Formatting may spell a number differently
    // from the source text, but parsing that spelling and formatting it again must give the same
    // line.
    for (std::size_t i = 0; i < events.size(); ++i) EXPECT_EQ(rb::formatScriptEvent(again[i]), rb::formatScriptEvent(events[i]));
}

TEST(InputScript, MalformedLinesAreReportedWithTheirLineNumber) {
    const char* bad[] = {"x key down A",         "0 key down A",          "1 key sideways A",   "1 key down Hyper",
                         "1 axis Horizontal 2",  "1 axis Horizontal nan", "1 pointer down 1",   "1 click",
                         "1 dance",              "1 screenshot ../x.png", "1 touch down -1 0 0", "1",
                         "1 axis Horizontal +0.5", "1 axis Horizontal 0x0", "1 axis Horizontal inf",
                         "1 pointer down 1 2abc", "1 focus away"};
    for (const char* line : bad) {
        try {
            rb::parseInputScript(std::string("5 quit\n# fine\n") + line + "\n");
            // This is reached only when nothing was thrown. It doesn't end the test, so the lines
            // after it are still tried.
            ADD_FAILURE() << "accepted: " << line;
        } catch (const rb::ScriptError& e) {
            // frame numbers going back count too: line 3 is reported either way
            EXPECT_EQ(e.line(), 3) << line;
        }
    }
}

TEST(CommandLine, HelpListsEveryOption) {
    const RunResult r = run("--help");
    EXPECT_EQ(r.status, 0);
    for (const char* opt : {"--scene", "--headless", "--frames", "--fps", "--seed", "--script", "--record", "--data-dir",
                            "--server", "--p1", "--p2", "--state", "--autoplay", "--demo", "--fullscreen", "--window", "--mute",
                            "--bot1", "--bot2"})
        EXPECT_NE(r.output.find(opt), std::string::npos) << opt;
}

TEST(CommandLine, HelpEndsWithTheControlsTable) {
    const RunResult r = run("--help");
    for (const char* row : {"Fist", "Kick", "Block", "Spell", "Esc", "Start", "F11", "settings.json"})
        EXPECT_NE(r.output.find(row), std::string::npos) << row;
}

TEST(CommandLine, BadOptionsExitWithStatus2AndOneShortLine) {
    struct Case {
        std::string args;
        const char* says;  // a piece of the line the player reads
    };
    // Two dashes mark the next option, so "--data-dir --demo" lacks a value, while the "-3" after
    // --frames is taken as a value and then refused for its range. The seed's top is 4294967295,
    // the largest unsigned 32-bit number. Three hundred nines fit no built-in integer type, so
    // overflow must end in the same range message as 0 does.
    const Case cases[] = {
        {"--bogus", "--bogus"},
        {"--frames -3", "whole number from 1"},
        {"--frames 0", "whole number from 1"},
        {"--tournament 0", "whole number from 1"},
        {"--seed 99999999999", "0 to 4294967295"},
        {"--frames " + std::string(300, '9'), "whole number from 1"},
        {"--fps 0", "from 1 to 1000"},
        {"--window 12", "WxH"},
        {"--script /no/such/file", "/no/such/file"},
        {"--server ftp://example.org", "http:// or https://"},
        {"--server localhost:8080", "http:// or https://"},
        {"--scene nowhere --data-dir /tmp/rb-cli-scene", "mainMenu, map, privacyScene"},
        {"--scene fightScene --p1 Nobody", "Vorhaus"},
        {"--scene fightScene --state Narnia", "no state named Narnia"},
        {"--state", "--state needs a value"},
        {"--data-dir --demo", "--data-dir needs a value"},
        {"--scene --frames 1", "--scene needs a value"},
        {"--frames=", "--frames needs a value"},
    };
    for (const Case& c : cases) {
        // Every case runs headless, so one that is accepted by mistake opens no window.
        const RunResult r = run("--headless " + c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        // Exactly one newline means one finished line, with no usage text or log lines around it.
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << c.args << ": " << r.output;
        // The limit includes the newline. The case with 300 nines passes only if the message
        // doesn't repeat the whole value.
        EXPECT_LT(r.output.size(), 160u) << c.args << ": " << r.output;
        EXPECT_EQ(r.output.find("0000000"), std::string::npos) << c.args << ": " << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << ": " << r.output;
    }
}

TEST(CommandLine, CandidatesGoByTheirCardNamesInAnyCase) {
    for (const char* p1 : {"VORHAUS", "vorhaus", "Emmerich", "emmerich vorhaus"}) {
        // Two frames are enough: a name that isn't accepted ends the run with status 2, as "--p1
        // Nobody" does above. The escaped quotes keep the two-word name one argument.
        const RunResult r = run("--headless --frames 2 --scene fightScene --server http://127.0.0.1:9 --data-dir " +
                                tempPath("cards") + " --p2 marisol --p1 \"" + p1 + "\"");
        EXPECT_EQ(r.status, 0) << p1 << ": " << r.output.substr(0, 300);
    }
}

TEST(CommandLine, MalformedScriptStopsTheRunWithItsLineNumber) {
    const std::string script = tempPath("bad.script");
    std::ofstream(script) << "1 key down A\n2 key wiggle A\n";
    const RunResult r = run("--headless --data-dir " + tempPath("data") + " --script " + script);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("line 2"), std::string::npos) << r.output;
}

TEST(CommandLine, HeadlessRunsAreRepeatable) {
    const std::string data1 = tempPath("rep1"), data2 = tempPath("rep2");
    // Process ids come round again, so a folder left by an earlier run could be found here.
    // Removing a path that doesn't exist is no error.
    std::filesystem::remove_all(data1);
    std::filesystem::remove_all(data2);
    // A fixed device and a web service that refuses at once: nothing outside the run varies.
    ::setenv("RALLYBRAWL_DEVICE_ID", "repeatable-device", 1);
    const std::string args = "--headless --frames 30 --seed 9 --server http://127.0.0.1:9 --data-dir ";
    // This first run's output isn't compared, since it may tell of things that happen only once.
    // Without its data folder the copy below would have no source, so a failure ends the test
    // here.
    ASSERT_EQ(run(args + data1).status, 0);  // the install: device and push identities made once
    // The copy must come before either compared run. A run may write to its data folder, and both
    // have to start from the same state.
    std::filesystem::copy(data1, data2, std::filesystem::copy_options::recursive);
    const RunResult a = run(args + data1);
    const RunResult b = run(args + data2);
    ::unsetenv("RALLYBRAWL_DEVICE_ID");
    EXPECT_EQ(a.status, 0);
    // The outputs must match byte for byte. The two runs get different folder names, so printing
    // the data path would break this as well.
    EXPECT_EQ(a.output, b.output);
    std::filesystem::remove_all(data1);
    std::filesystem::remove_all(data2);
}

TEST(CommandLine, WithoutASoundDeviceOnlyTheGameSaysSo) {
    // A window on the offscreen driver opens the sound device as a player's game does; without one
    // the sound library and the system's audio layers print lines of their own.
    const RunResult r = runShell("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(RB_GAME_BINARY) +
                                 " --frames 5 --server http://127.0.0.1:9 --data-dir " + tempPath("sound"));
    EXPECT_EQ(r.status, 0) << r.output.substr(0, 400);
    // These are the prefixes that ALSA and OpenAL put before their own messages.
    for (const char* foreign : {"ALSA lib", "AL lib", "[ALSOFT]"})
        EXPECT_EQ(r.output.find(foreign), std::string::npos) << r.output.substr(0, 400);
}

TEST(CommandLine, TheReadmeCarriesTheSameControlsTable) {
    std::ifstream in(std::string(RB_SOURCE_DIR) + "/README.md");
    // If the file can't be opened the string is empty, and every row below is reported as missing.
    const std::string readme{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (const rb::ControlRow& r : rb::kControls) {
        // The row has exactly one space on each side of a cell, so padding the README's columns to
        // line them up would fail this test.
        const std::string row = "| " + std::string(r.action) + " | " + std::string(r.key) + " | " + std::string(r.pad) + " |";
        EXPECT_NE(readme.find(row), std::string::npos) << row;
    }
}
