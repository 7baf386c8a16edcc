// Game data and the progress store: the state table, the roster, the stored keys, and a store
// that never loses or corrupts what it held.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "GameEngine.h"
#include "TestEngine.h"
#include "data/GameSession.h"
#include "platform/services/PrefStore.h"

using rbtest::LogCapture;

namespace {

std::filesystem::path freshDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("rb-test-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Members are initialised in the order they stand in, and each of the later ones needs an earlier
// one. The store belongs to the engine, so its pointer is dead once TearDown has reset the engine.
struct ProgressTest : ::testing::Test {
    std::filesystem::path dir = freshDir("progress");
    std::unique_ptr<rb::Engine> engine = std::make_unique<rbtest::GameEngine>();
    rb::PrefStore* store = &engine->addSystem(std::make_unique<rb::PrefStore>(dir / "prefs.json"));
    GameSession& session = GameSession::of(*engine);
    void SetUp() override { session.campaign().setupStates(); }
    void TearDown() override {
        engine.reset();
        std::filesystem::remove_all(dir);
    }
};

}  // namespace

TEST(GameData, StateTableBeforeAndAfterSetup) {
    GameSession session;
    for (const auto& s : session.campaign().states) EXPECT_EQ(s, nullptr);
    session.campaign().setupStates();
    ASSERT_EQ(session.campaign().states.size(), 50u);
    for (const auto& s : session.campaign().states) {
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->republicanCount, 0);
        EXPECT_EQ(s->democraticCount, 0);
    }
    // The table is not in alphabetical order, and a state's place is part of its stored keys, such
    // as state42tscore. Moving an entry would hand saved counts to another state.
    EXPECT_EQ(session.campaign().states[42]->name, "MICHIGAN");
    EXPECT_EQ(session.campaign().states[27]->name, "NEW-HAMPAHIRE");
    EXPECT_EQ(session.campaign().states[0]->name, "ALABAMA");
    EXPECT_EQ(session.campaign().states[49]->name, "WYOMING");
}

TEST(GameData, StateLookupIsExactAndCaseSensitive) {
    GameSession session;
    session.campaign().setupStates();
    struct Case {
        const char* name;
        bool found;
    };
    // Names are matched character for character against a table of mixed spellings: "OHIO" is
    // found, "Ohio" and "OHIO " with its space are not.
    const Case cases[] = {{"New-Jersey", true},     {"NEW-JERSEY", false},   {"NEW-HAMPAHIRE", true},
                          {"NEW-HAMPSHIRE", false}, {"Connecticut", true},   {"CONNECTICUT", false},
                          {"Rhode-Island", true},   {"OHIO", true},          {"Ohio", false},
                          {"OHIO ", false}};
    for (const Case& c : cases) EXPECT_EQ(session.campaign().stateNamed(c.name) != nullptr, c.found) << c.name;
}

// Setup makes new records instead of clearing the old ones. A pointer kept from before stays valid
// with its 12, but no longer shows the campaign's counts, which restart at 0.
TEST(GameData, SecondSetupReplacesEveryRecord) {
    GameSession session;
    session.campaign().setupStates();
    auto kept = session.campaign().states[33];
    kept->democraticCount = 12;
    session.campaign().setupStates();
    EXPECT_EQ(kept->democraticCount, 12);
    EXPECT_NE(session.campaign().states[33], kept);
    EXPECT_EQ(session.campaign().states[33]->democraticCount, 0);
}

TEST(GameData, RosterAndSettings) {
    GameSession session;
    session.campaign().buildRoster();
    ASSERT_EQ(session.campaign().availableCharacters.size(), 4u);
    const char* prefabs[] = {"Emmerich", "Marisol", "Osgood", "Dunmere"};
    for (int i = 0; i < 4; ++i) {
        const auto& c = *session.campaign().availableCharacters[static_cast<std::size_t>(i)];
        EXPECT_EQ(c.id, i);
        EXPECT_EQ(c.prefabname, prefabs[i]);
        EXPECT_EQ(c.partyname, i == 0 ? "Republican" : "Democratic");
        EXPECT_EQ(c.isFemale, i == 1);
    }
    EXPECT_EQ(session.ads().adsAndroidInterstitialId, "");
    EXPECT_EQ(session.ads().adsIosInterstitialId, "");
    EXPECT_FLOAT_EQ(session.campaign().lastMenuMusicTime, 3.0f);
}

TEST_F(ProgressTest, SaveWritesAll102KeysInOrder) {
    session.campaign().states[41]->democraticCount = 7;   // TEXAS
    session.campaign().states[49]->republicanCount = 3;   // WYOMING
    session.campaign().saveStuff(store);
    ASSERT_TRUE(store->save());
    std::ifstream in(dir / "prefs.json");
    // ordered_json keeps the keys as they stand in the file; plain json would sort them and hide
    // the order under test.
    const auto doc = nlohmann::ordered_json::parse(in);
    ASSERT_EQ(doc.size(), 102u);
    auto it = doc.begin();
    EXPECT_EQ(it.key(), "PlayedLastTime");
    EXPECT_EQ(it.value(), "Yes we did");
    EXPECT_EQ((++it).key(), "state0tscore");
    EXPECT_EQ((++it).key(), "state0hscore");
    // hscore holds the Democratic count and tscore the Republican, hence 7 for Texas here and 3
    // for Wyoming below.
    EXPECT_EQ(doc["state41hscore"], 7);
    EXPECT_EQ(doc["state49tscore"], 3);
    EXPECT_EQ(doc["pushtoken"], "") << "no token yet: the empty string";
    EXPECT_EQ(std::prev(doc.end()).key(), "pushtoken");
}

TEST_F(ProgressTest, LoadSetsOnlyTheStoredCounters) {
    session.campaign().loadStuff(store);
    for (const auto& s : session.campaign().states) EXPECT_EQ(s->republicanCount + s->democraticCount, 0);
    // Only one of the state's two keys is stored, so the other counter has to stay at 0.
    store->setInt("state42tscore", 5);
    session.campaign().loadStuff(store);
    EXPECT_EQ(session.campaign().states[42]->republicanCount, 5);
    EXPECT_EQ(session.campaign().states[42]->democraticCount, 0);
}

TEST_F(ProgressTest, ValuesReachTheDiskByTheEndOfTheFrame) {
    rbtest::loadScene(*engine, "prefs-frame", [](rb::Scene&) {});
    store->setString("pushtoken", "abc");
    engine->frame(rbtest::kFrame);
    // A second store reads the file while the first still lives, so the value can't come from a
    // last save at shutdown.
    rb::PrefStore reread(dir / "prefs.json");
    EXPECT_EQ(reread.getString("pushtoken"), "abc");
}

TEST(PrefStore, UnreadableFileStartsEmptyAndIsKeptAside) {
    const auto dir = freshDir("badprefs");
    // Empty, cut off, not JSON, an array in place of an object, and a value that is neither text
    // nor a whole number: each makes the store reject the file as a whole.
    for (const std::string content : {"", "{\"PlayedLastTime\": \"Yes", "not json", "[1,2]", "{\"a\": 1.5}"}) {
        { std::ofstream(dir / "prefs.json") << content; }
        LogCapture cap;
        rb::PrefStore store(dir / "prefs.json");
        EXPECT_EQ(store.size(), 0u) << content;
        EXPECT_EQ(cap.lines.size(), 1u) << content;
        std::ifstream kept(dir / "prefs.json.bad");
        std::string back((std::istreambuf_iterator<char>(kept)), {});
        EXPECT_EQ(back, content);
        // Removed so that the next round can't pass on this round's copy.
        std::filesystem::remove(dir / "prefs.json.bad");
    }
    std::filesystem::remove_all(dir);
}

// Parent and child meet over a pipe: the child sends one byte after its first save, and only then
// does the parent start the random delay that ends in the kill. A save that wrote straight into
// the real file could be caught half done.
TEST(PrefStore, FileIsAlwaysWholeWhenTheWriterIsKilled) {
    // A child saves the whole progress over and over; it is killed at many moments. After each
    // kill the file on disk must parse, with all its keys.
    const auto dir = freshDir("crash");
    const auto file = dir / "prefs.json";
    // The fixed seed repeats the series of delays in each run, though not the exact points within
    // a save that they hit.
    std::mt19937 rng(1234);
    constexpr int kRounds = 40;
    constexpr int kFirstSaveDeadlineMs = 60000;  // a loaded, sanitized machine may be slow to start
    int sawFile = 0;
    for (int round = 0; round < kRounds; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            rb::PrefStore store(file);
            // This loop has no exit: the child ends by being killed and so never returns into the
            // test framework.
            for (int n = 0;; ++n) {
                store.setString("PlayedLastTime", "Yes we did");
                for (int i = 0; i < 50; ++i) {
                    store.setInt("state" + std::to_string(i) + "tscore", n + i);
                    store.setInt("state" + std::to_string(i) + "hscore", n * 2 + i);
                }
                // The token's length runs from 0 to 299 and starts again, so the file keeps
                // changing size. A shorter text written over a longer one in place would leave a
                // tail that doesn't parse.
                store.setString("pushtoken", std::string(static_cast<std::size_t>(n % 300), 't'));
                store.save();
                if (n == 0) {
                    // The parent's kills land in the middle of the saving, never before it began.
                    const char one = 1;
                    (void)!::write(ready[1], &one, 1);
                    ::close(ready[1]);
                }
            }
        }
        ::close(ready[1]);
        pollfd first{ready[0], POLLIN, 0};
        const bool saved = ::poll(&first, 1, kFirstSaveDeadlineMs) == 1;
        ::close(ready[0]);
        // The kill comes before the ASSERT, which returns from the test at once and would leave
        // the endless writer running.
        if (!saved) ::kill(pid, SIGKILL);
        ASSERT_TRUE(saved) << "round " << round << ": the writer never saved";
        // Waits 500 plus 0 to 19999 microseconds, about 0.5 to 20.5 ms.
        std::this_thread::sleep_for(std::chrono::microseconds(500 + rng() % 20000));
        ::kill(pid, SIGKILL);
        // waitpid clears away the ended child and makes sure it is gone before the file is read.
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!std::filesystem::exists(file)) continue;
        ++sawFile;
        std::ifstream in(file);
        const auto doc = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << "round " << round;
        // Parsing alone would accept a smaller but valid file; the count shows that the whole
        // progress is there.
        ASSERT_EQ(doc.size(), 102u) << "round " << round;
    }
    // A round that finds no file skips its checks, so this makes sure that none did.
    EXPECT_EQ(sawFile, kRounds);
    std::filesystem::remove_all(dir);
}
