// The data folder's files when things go wrong: a damaged store is kept aside without ever
// overwriting a copy kept earlier, a folder that cannot be written is warned about once (not on
// every frame) and named in the line the interface shows, and all is well again once it can be.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestEngine.h"
#include "platform/services/PrefStore.h"
#include "platform/services/SaveNotice.h"
#include "platform/services/SettingsStore.h"

using rbtest::LogCapture;

namespace {

namespace fs = std::filesystem;

// Puts HOME back as it was.
struct HomeGuard {
    std::string saved = std::getenv("HOME") ? std::getenv("HOME") : "";
    ~HomeGuard() { setenv("HOME", saved.c_str(), 1); }
};

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("rb-storage-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    static std::string read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The temporary file every save writes first is a folder: each save fails, as on a full or
    // read-only disk (and for root, whom permissions do not stop).
    void blockSaves(const fs::path& file) const { fs::create_directories(file.string() + ".tmp"); }
    void unblockSaves(const fs::path& file) const { fs::remove_all(file.string() + ".tmp"); }

    fs::path dir;
};

}  // namespace

TEST_F(StorageTest, EachDamagedFileIsKeptAsideUnderANameOfItsOwn) {
    for (const char* name : {"prefs.json", "settings.json"}) {
        const fs::path file = dir / name;
        const std::string base = file.string();
        const char* damages[] = {"{\"state0tscore\": 12,", "[\"second\"]", "third"};
        for (const char* damaged : damages) {
            std::ofstream(file) << damaged;
            LogCapture cap;
            if (std::string(name) == "prefs.json")
                const rb::PrefStore opened(file);
            else
                const rb::SettingsStore opened(file);
            ASSERT_EQ(cap.lines.size(), 1u) << name;
            EXPECT_NE(cap.lines[0].find("could not be read"), std::string::npos) << cap.lines[0];
        }
        EXPECT_EQ(read(base + ".bad"), damages[0]) << "the first copy kept, with its scores, is never overwritten";
        EXPECT_EQ(read(base + ".bad.1"), damages[1]);
        EXPECT_EQ(read(base + ".bad.2"), damages[2]);
    }
}

TEST_F(StorageTest, AFolderThatCannotBeWrittenIsWarnedAboutOnceAndNamedOnScreen) {
    const fs::path prefsFile = dir / "prefs.json";
    const HomeGuard home;
    setenv("HOME", dir.parent_path().c_str(), 1);
    rb::Engine engine;
    auto& store = engine.addSystem(std::make_unique<rb::PrefStore>(prefsFile));
    auto& settings = engine.addSystem(std::make_unique<rb::SettingsStore>(dir / "settings.json"));
    rbtest::loadScene(engine, "storageBlocked", [](rb::Scene&) {});
    blockSaves(prefsFile);
    LogCapture cap;
    for (int f = 0; f < 300; ++f) {
        store.setInt("state0tscore", f);  // a change on every frame: a save tried on every frame
        engine.frame(rbtest::kFrame);
    }
    ASSERT_EQ(cap.lines.size(), 1u) << "one warning, not one a frame";
    EXPECT_NE(cap.lines[0].find(prefsFile.string() + ".tmp"), std::string::npos) << cap.lines[0];
    EXPECT_FALSE(store.saveFailure().empty());
    EXPECT_EQ(rb::saveFailureNotice(), "Progress cannot be saved in ~/" + dir.filename().string());
    EXPECT_TRUE(settings.saveFailure().empty());

    unblockSaves(prefsFile);
    engine.frame(rbtest::kFrame);
    EXPECT_TRUE(store.saveFailure().empty());
    EXPECT_EQ(rb::saveFailureNotice(), "") << "the notice goes once saving works again";
    EXPECT_EQ(rb::PrefStore(prefsFile).getInt("state0tscore"), 299) << "the last value reached the disk";
    ASSERT_EQ(cap.lines.size(), 2u);
    EXPECT_NE(cap.lines[1].find("saved again"), std::string::npos) << cap.lines[1];
}

TEST_F(StorageTest, AFolderThatCannotTakeTheFileIsKnownBeforeTheFirstSave) {
    // A bout started from the command line saves only at its end: the player is told at once.
    const fs::path prefsFile = dir / "prefs.json";
    blockSaves(prefsFile);
    LogCapture cap;
    rb::Engine engine;
    auto& store = engine.addSystem(std::make_unique<rb::PrefStore>(prefsFile));
    rbtest::loadScene(engine, "storageProbe", [](rb::Scene&) {});
    EXPECT_EQ(rb::saveFailureNotice().rfind("Progress cannot be saved in ", 0), 0u) << rb::saveFailureNotice();
    store.setInt("state0tscore", 1);
    rbtest::runFrames(engine, 30);
    EXPECT_EQ(cap.lines.size(), 1u) << "the warning of the opening, and no other";
    EXPECT_TRUE(fs::is_directory(prefsFile.string() + ".tmp")) << "the probe leaves nothing of its own";
}

TEST_F(StorageTest, SettingsThatCannotBeSavedAreNamedTooWhenTheProgressIsSafe) {
    rb::Engine engine;
    engine.addSystem(std::make_unique<rb::PrefStore>(dir / "prefs.json"));
    auto& settings = engine.addSystem(std::make_unique<rb::SettingsStore>(dir / "settings.json"));
    rbtest::loadScene(engine, "settingsBlocked", [](rb::Scene&) {});
    blockSaves(dir / "settings.json");
    rb::Settings s = settings.settings();
    s.showFps = true;
    settings.change(s);
    engine.frame(rbtest::kFrame);
    const std::string notice = rb::saveFailureNotice();
    EXPECT_EQ(notice.rfind("Settings cannot be saved in ", 0), 0u) << notice;
}

TEST(SaveNotice, TheHomeFolderIsWrittenAsATilde) {
    const HomeGuard home;
    setenv("HOME", "/home/ann/", 1);
    EXPECT_EQ(rb::shortFolderName("/home/ann/.local/share/rallybrawl"), "~/.local/share/rallybrawl");
    EXPECT_EQ(rb::shortFolderName("/home/ann"), "~");
    EXPECT_EQ(rb::shortFolderName("/home/anna/data"), "/home/anna/data");
    EXPECT_EQ(rb::shortFolderName("/srv/rallybrawl"), "/srv/rallybrawl");
}
