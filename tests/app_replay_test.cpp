// Replays: the file's reading refuses every damaged or foreign file with a sentence for the
// player; a scripted bout written with --replay-out plays back headless to the same trace, line
// for line; a replay that does not match, or comes from another version, is refused, never
// shown as a bout. And the shared math: the program's sinf and its kin are the ones every
// library's calls bind to, Bullet's included.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "RealService.h"
#include "ShellRun.h"
#include "platform/replay/ReplayFile.h"

namespace {

namespace fs = std::filesystem;
using rb::Replay;
using rb::ReplayEvent;
using Kind = ReplayEvent::Kind;

Replay sample() {
    Replay r;
    r.seed = 4242;
    r.p1 = "Osgood";
    r.p2 = "Marisol";
    r.state = "Ohio";
    r.difficulty = "tough";
    r.steps = 900;
    r.finalHash = 0x0123456789abcdefull;
    r.events = {{1, Kind::KeyDown, "RightArrow", 0}, {40, Kind::Axis, "Horizontal", -0.25f},
                {40, Kind::Axis, "Vertical", 0.3f},
                {41, Kind::ButtonDown, "fist", 0},   {41, Kind::ButtonUp, "fist", 0},
                {300, Kind::Press, "PauseButton", 0}, {302, Kind::FocusOut, "", 0},
                {303, Kind::FocusIn, "", 0},          {900, Kind::Click, "SpellButton", 0}};
    return r;
}

std::string refusal(const std::string& bytes) {
    try {
        rb::decodeReplay(bytes);
    } catch (const rb::ReplayError& e) {
        return e.what();
    }
    return "accepted";
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(ReplayFile, RoundTripsEveryKindOfEvent) {
    const Replay r = sample();
    EXPECT_EQ(rb::decodeReplay(rb::encodeReplay(r)), r);
}

TEST(ReplayFile, RefusesEveryCutShortFile) {
    const std::string whole = rb::encodeReplay(sample());
    for (std::size_t n = 0; n < whole.size(); ++n)
        EXPECT_EQ(refusal(whole.substr(0, n)), "The replay is cut short.") << n << " bytes";
}

TEST(ReplayFile, RefusesForeignAndDamagedFilesWithAReason) {
    const std::string whole = rb::encodeReplay(sample());
    Replay other = sample();
    other.simulationVersion = rb::kSimulationVersion + 1;
    Replay late = sample();
    late.events.push_back({901, Kind::KeyUp, "RightArrow", 0});
    std::string unknownEvent = whole;
    unknownEvent[unknownEvent.size() - 2] = 99;  // the last event's kind (then its name's place)
    std::string nameless = whole;
    nameless.back() = 99;  // the last event's name: the place of a name the file does not list
    Replay axis = sample();
    axis.events = {{2, Kind::Axis, "Horizontal", 0.3f}};  // off the sticks' grid: a float
    std::string badAxis = rb::encodeReplay(axis);
    badAxis.replace(badAxis.size() - 4, 4, std::string("\x00\x00\xc0\x7f", 4));  // NaN
    axis.events = {{2, Kind::Axis, "Horizontal", 0.5f}};  // on the grid: one byte of 64ths
    std::string badStep = rb::encodeReplay(axis);
    badStep.back() = static_cast<char>(0x80);  // -128/64
    const struct {
        const char* what;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"garbage", "GIF89a this is a picture", "This is not a replay of this game."},
        {"empty", "", "The replay is cut short."},
        {"another version", rb::encodeReplay(other), "The replay was recorded by another version of the game"},
        {"too large", whole + std::string(rb::kMaxReplayBytes, '\0'), "The replay is too large"},
        {"trailing bytes", whole + "x", "it goes on after its last event"},
        {"event after the end", rb::encodeReplay(late), "an event lies after the bout's end"},
        {"unknown event", unknownEvent, "it holds an unknown event"},
        {"unlisted name", nameless, "an event names nothing it lists"},
        {"axis out of bounds", badAxis, "an axis value is out of bounds"},
        {"axis step out of bounds", badStep, "an axis value is out of bounds"},
    };
    for (const auto& c : cases) EXPECT_NE(refusal(c.bytes).find(c.says), std::string::npos) << c.what << ": " << refusal(c.bytes);
}

TEST(SharedMath, EveryLibraryBindsToTheProgramsTrigonometry) {
#if RB_SHARED_MATH
    // The dynamic linker looks a symbol up in the program first: what dlsym finds for the whole
    // process is what Bullet's (and every other library's) calls were bound to.
    for (const char* fn : {"sinf", "cosf", "sincosf", "tanf", "asinf", "acosf", "atanf", "atan2f"}) {
        Dl_info info{};
        void* found = ::dlsym(RTLD_DEFAULT, fn);
        ASSERT_NE(found, nullptr) << fn;
        ASSERT_NE(::dladdr(found, &info), 0) << fn;
        EXPECT_EQ(fs::canonical(info.dli_fname), fs::canonical("/proc/self/exe")) << fn << " comes from " << info.dli_fname;
    }
#else
    GTEST_SKIP() << "built with RB_SHARED_MATH=OFF";
#endif
}

class ReplayRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("rb-replay-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    rbtest::RunResult game(const std::string& args, const std::string& data,
                           const std::string& server = "http://127.0.0.1:9") const {
        return rbtest::runShell(std::string(RB_GAME_BINARY) + " --headless --server " + server + " --data-dir " +
                                (dir_ / data).string() + " " + args);
    }
    // A scripted bout of the fixture, fought for Ohio, written as a replay with its trace; the
    // run's output.
    std::string fight(const std::string& script = std::string(RB_SOURCE_DIR) + "/tests/fixtures/replay-bout.script",
                      const std::string& name = "bout", const std::string& data = "fought",
                      const std::string& server = "http://127.0.0.1:9") const {
        const auto r = game("--scene fightScene --p1 osgood --p2 marisol --state ohio --seed 5 --script " + script +
                                " --replay-out " + (dir_ / (name + ".rbr")).string() + " --trace " +
                                (dir_ / (name + ".trace")).string(),
                            data, server);
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find("Replay written to"), std::string::npos) << r.output;
        return r.output;
    }
    // The first `lines` lines of a trace file.
    static std::vector<std::string> traceLines(const fs::path& file, std::size_t lines) {
        std::istringstream in(readFile(file));
        std::vector<std::string> out;
        for (std::string line; out.size() < lines && std::getline(in, line);) out.push_back(line);
        return out;
    }
    fs::path dir_;
};

TEST_F(ReplayRun, WatchedHeadlessTheBoutRunsStepForStepAsItWasFought) {
    fight();
    const auto watched = game("--replay " + (dir_ / "bout.rbr").string() + " --trace " + (dir_ / "watched.trace").string(), "watched");
    ASSERT_EQ(watched.status, 0) << watched.output;
    EXPECT_NE(watched.output.find("Replay: the bout played as it was fought"), std::string::npos) << watched.output;
    // The bout's steps agree line for line; the fought run went on to its script's end.
    std::istringstream fought(readFile(dir_ / "bout.trace")), again(readFile(dir_ / "watched.trace"));
    long lines = 0;
    for (std::string a, b; std::getline(again, b); ++lines) {
        ASSERT_TRUE(std::getline(fought, a));
        ASSERT_EQ(a, b) << "line " << lines + 1;
    }
    const Replay r = rb::decodeReplay(readFile(dir_ / "bout.rbr"));
    EXPECT_EQ(lines, static_cast<long>(r.steps));
    EXPECT_EQ(r.p1, "Osgood");
    EXPECT_EQ(r.state, "OHIO");
    // A watched bout counts for nothing: no progress written.
    EXPECT_NE(watched.output.find("GAMEOVER CALLED"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir_ / "watched" / "outbox.json"));
}

// The bout goes up to the web service as it ends; its link, given to --replay, plays it back step
// for step. A link the service has no replay for is refused with one line.
TEST_F(ReplayRun, ABoutGoesUpAsItEndsAndPlaysBackFromItsLink) {
    rbtest::RealService service(dir_ / "service");
    ASSERT_NE(service.port(), 0) << service.log();
    const std::string site = "http://127.0.0.1:" + std::to_string(service.port());
    const std::string fought = fight(std::string(RB_SOURCE_DIR) + "/tests/fixtures/replay-bout.script", "bout", "fought", site);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(fought, m, std::regex("The bout's replay is at (/r/[0-9A-Za-z]{20})"))) << fought;
    EXPECT_EQ(service.metric("rallybrawl_replays_stored_total"), 1);
    const auto watched = game("--replay " + site + m[1].str() + " --trace " + (dir_ / "linked.trace").string(), "linked");
    ASSERT_EQ(watched.status, 0) << watched.output;
    const Replay r = rb::decodeReplay(readFile(dir_ / "bout.rbr"));
    EXPECT_EQ(traceLines(dir_ / "linked.trace", r.steps + 1), traceLines(dir_ / "bout.trace", r.steps));
    const auto missing = game("--replay " + site + "/r/AAAAAAAAAAAAAAAAAAAA", "missing");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.output.find("The web service has no such replay"), std::string::npos) << missing.output;
}

// A bout after the first (Fight again), as every bout reached through the menus, loads at the end
// of a step rather than before the run's first: its replay counts its steps from the step after
// that, and plays back as it was fought.
TEST_F(ReplayRun, ABoutLoadedAtAStepsEndPlaysBackStepForStep) {
    constexpr long kSecondBoutAt = 2000;  // the first bout's result shows long before
    std::istringstream bout(readFile(fs::path(RB_SOURCE_DIR) / "tests/fixtures/replay-bout.script"));
    std::vector<std::pair<long, std::string>> events;
    for (std::string line; std::getline(bout, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t space = line.find(' ');
        events.emplace_back(std::stol(line.substr(0, space)), line.substr(space));
    }
    std::ofstream twice(dir_ / "twice.script");
    for (const auto& [frame, event] : events)
        if (frame < kSecondBoutAt - 100) twice << frame << event << '\n';
    twice << kSecondBoutAt << " key up RightArrow\n" << kSecondBoutAt + 1 << " click FightAgainButton\n";
    for (const auto& [frame, event] : events) twice << kSecondBoutAt + 1 + frame << event << '\n';
    twice.close();
    const std::string fought = fight((dir_ / "twice.script").string(), "second");
    std::size_t written = 0;
    for (std::size_t at = 0; (at = fought.find("Replay written to", at)) != std::string::npos; ++at) ++written;
    ASSERT_EQ(written, 2u) << "both bouts end within the script";
    const auto watched = game("--replay " + (dir_ / "second.rbr").string(), "watched-second");
    EXPECT_EQ(watched.status, 0) << watched.output;
}

TEST_F(ReplayRun, KeysThePlayerBoundAreKeptAsTheDefaultKeysOfTheirActions) {
    fight();
    // The same bout with the fist on J: the player presses J where the fixture presses A.
    fs::create_directories(dir_ / "bound");
    std::ofstream(dir_ / "bound" / "settings.json") << R"({"keys": {"fist": "J"}})";
    std::istringstream in(readFile(fs::path(RB_SOURCE_DIR) / "tests/fixtures/replay-bout.script"));
    std::ofstream bound(dir_ / "bound.script");
    for (std::string line; std::getline(in, line);) {
        if (line.size() > 2 && line.compare(line.size() - 2, 2, " A") == 0) line.back() = 'J';
        bound << line << '\n';
    }
    bound.close();
    fight((dir_ / "bound.script").string(), "rebound", "bound");
    const Replay asFought = rb::decodeReplay(readFile(dir_ / "bout.rbr"));
    const Replay rebound = rb::decodeReplay(readFile(dir_ / "rebound.rbr"));
    EXPECT_EQ(rebound.events, asFought.events);  // J is written as A, the fist's default key
    EXPECT_EQ(rebound.finalHash, asFought.finalHash);
    const auto watched = game("--replay " + (dir_ / "rebound.rbr").string(), "watched-rebound");
    EXPECT_EQ(watched.status, 0) << watched.output;
}

TEST_F(ReplayRun, RefusesABadReplayWithOneClearLine) {
    fight();
    Replay r = rb::decodeReplay(readFile(dir_ / "bout.rbr"));
    const std::string whole = readFile(dir_ / "bout.rbr");
    Replay wrongHash = r;
    wrongHash.finalHash ^= 1;
    Replay stranger = r;
    stranger.p1 = "Nobody";
    const struct {
        const char* what;
        std::string bytes;
        int status;
        const char* says;
    } cases[] = {
        {"cut-short", whole.substr(0, whole.size() / 2), 2, "The replay is cut short."},
        {"garbage", std::string(300, '\x7f'), 2, "This is not a replay of this game."},
        {"too-large", std::string(rb::kMaxReplayBytes + 1, 'R'), 2, "The replay is too large"},
        {"unknown-fighter", rb::encodeReplay(stranger), 2, "names a fighter this game does not have"},
        {"hash-mismatch", rb::encodeReplay(wrongHash), 3, "this replay did not play as it was fought"},
    };
    for (const auto& c : cases) {
        const fs::path file = dir_ / (std::string(c.what) + ".rbr");
        std::ofstream(file, std::ios::binary) << c.bytes;
        const auto run = game("--replay \"" + file.string() + "\"", c.what);
        EXPECT_EQ(run.status, c.status) << c.what << ": " << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.what << ": " << run.output;
    }
    std::string newer = rb::encodeReplay(r);
    newer[5] = static_cast<char>(rb::kSimulationVersion + 1);  // the version right after the format byte
    std::ofstream(dir_ / "newer.rbr", std::ios::binary) << newer;
    const auto run = game("--replay " + (dir_ / "newer.rbr").string(), "newer");
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("recorded by another version of the game"), std::string::npos) << run.output;
}
