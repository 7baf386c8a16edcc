// --record keeps what was played however the game ends: Quit, --frames, SIGTERM and SIGINT end
// the frame loop cleanly (status 0), and a run that ends without warning (the display gone, the
// process killed) still leaves every line recorded up to then, as each reaches the file at once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "GameProcess.h"

using rbtest::GameProcess;

namespace {

namespace fs = std::filesystem;

struct Ending {
    const char* name;
    const char* scriptTail;  // what ends the run from the script, if anything
    std::vector<std::string> extraArgs;
    int signal;              // sent once the presses are recorded; 0: none
    int status;              // the exit status expected; -1: ended by the signal
};

void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

class Recording : public ::testing::TestWithParam<Ending> {};

}  // namespace

TEST_P(Recording, KeepsThePressesHoweverTheRunEnds) {
    const Ending& end = GetParam();
    const fs::path dir = fs::temp_directory_path() / ("rb-record-" + std::to_string(::getpid()) + "-" + end.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path script = dir / "in.script", record = dir / "out.script";
    // A press to record; a last event far ahead keeps the run going until it is ended.
    std::ofstream(script) << "# seed 5\n2 key down A\n3 key up A\n" << end.scriptTail;
    std::vector<std::string> args{"--mute", "--server", "http://127.0.0.1:9", "--data-dir", (dir / "data").string(),
                                  "--script", script.string(), "--record", record.string()};
    args.insert(args.end(), end.extraArgs.begin(), end.extraArgs.end());
    GameProcess game(args, (dir / "output.txt").string());
    const auto recorded = [&] { return GameProcess::readText(record).find("3 key up A\n") != std::string::npos; };
    ASSERT_TRUE(GameProcess::waitFor(recorded)) << GameProcess::readText(record) << game.output();
    if (end.signal) game.signal(end.signal);
    EXPECT_EQ(game.wait(), end.status) << game.output();
    const std::string text = GameProcess::readText(record);
    EXPECT_EQ(text.rfind("# seed 5\n2 key down A\n3 key up A\n", 0), 0u) << text;
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    EveryWayOut, Recording,
    ::testing::Values(Ending{"quit", "30 quit\n", {}, 0, 0}, Ending{"frames", "", {"--frames", "40"}, 0, 0},
                      Ending{"sigterm", "100000000 key down B\n", {}, SIGTERM, 0},
                      Ending{"sigint", "100000000 key down B\n", {}, SIGINT, 0},
                      Ending{"killed", "100000000 key down B\n", {}, SIGKILL, -1}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });
