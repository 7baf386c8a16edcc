// The game's files: a binary of the build tree reads the source tree's assets, an installed one
// only those installed beside it; missing or empty files stop the game with one line that names
// the folder and what it lacks, and status 1, before it plays on without fighters. Every file is
// read whole as well, while the main screen shows: one cut short or garbled stops the game before
// play with one line that names it and what is wrong, and status 1.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "GameProcess.h"
#include "ShellRun.h"
#include "platform/assets/AssetCheck.h"
#include "platform/assets/AssetFolder.h"
#include "platform/assets/AssetList.h"

namespace {

namespace fs = std::filesystem;

// Outside the build tree, unlike CTest's temporary folder (build/tmp): a binary in the build tree
// reads the source tree's assets, and these stand for installed games.
fs::path freshDir(const std::string& name) {
    const fs::path d = fs::path("/tmp") / ("rb-assets-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

}  // namespace

TEST(AssetFolder, ABuildTreeBinaryReadsTheSourceTreeAnInstalledOneOnlyItsOwn) {
    EXPECT_EQ(rb::assetsDirFor(fs::path(RB_BUILD_DIR) / "rallybrawl"), fs::path(RB_SOURCE_DIR) / "assets");
    const fs::path installed = freshDir("installed");
    fs::create_directories(installed / "share" / "rallybrawl" / "assets");
    EXPECT_EQ(rb::assetsDirFor(installed / "bin" / "rallybrawl"), installed / "share" / "rallybrawl" / "assets");
    const fs::path broken = freshDir("broken");  // installed, then its assets deleted
    EXPECT_EQ(rb::assetsDirFor(broken / "bin" / "rallybrawl"), broken / "share" / "rallybrawl" / "assets")
        << "never the build tree's";
    fs::remove_all(installed);
    fs::remove_all(broken);
}

TEST(AssetFolder, TheSourceTreeHoldsEveryFileTheBuildShips) {
    EXPECT_EQ(rb::assetProblem(fs::path(RB_SOURCE_DIR) / "assets"), "");
    EXPECT_EQ(rb::damagedAssets(fs::path(RB_SOURCE_DIR) / "assets", rb::generated::kAssetFiles), "") << "and every one is whole";
}

namespace {

// A copy of the source tree's assets to damage.
fs::path assetsCopy(const std::string& name) {
    const fs::path dir = freshDir(name) / "assets";
    fs::copy(fs::path(RB_SOURCE_DIR) / "assets", dir, fs::copy_options::recursive);
    return dir;
}

void cutTo(const fs::path& file, std::uintmax_t bytes) { fs::resize_file(file, bytes); }

}  // namespace

TEST(AssetCheck, EveryKindOfFileCutShortOrGarbledIsFound) {
    const fs::path dir = assetsCopy("kinds");
    struct Case {
        const char* file;
        std::uintmax_t keep;  // bytes kept of the file
        const char* says;     // part of what the check says
    };
    for (const Case c : {Case{"map/usmap.json", 1000, "unexpected end of input"},
                         Case{"models/Marisol.json", 5000, "unexpected end of input"},
                         Case{"animations/fist 3.json", 400, "parse error"},
                         Case{"animators/Osgood.json", 200, "parse error"},
                         Case{"sounds/menu_music.ogg", 20000, "where the sound list gives 64.00 s"},
                         Case{"sounds/button.ogg", 3000, "not a readable sound file"},
                         Case{"ui/icon.png", 2000, "not a readable picture"},
                         Case{"fonts/Roboto-Bold.ttf", 50000, "cut short"},
                         Case{"fonts/BebasNeue-Regular.otf", 30000, "cut short"},
                         Case{"demo/road.script", 100, "line 3"}}) {
        const fs::path file = dir / c.file;
        const std::string whole = rbtest::GameProcess::readText(file.string());
        EXPECT_EQ(rb::assetDamage(dir, c.file), "") << c.file;
        cutTo(file, c.keep);
        EXPECT_NE(rb::assetDamage(dir, c.file).find(c.says), std::string::npos) << c.file << ": " << rb::assetDamage(dir, c.file);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << whole;
    }
    // Whole files that do not fit together: a model that is not one, an animator state without its clip.
    std::ofstream(dir / "models" / "Osgood.json", std::ios::trunc) << R"({"format": "rallybrawl-model", "root": {}})";
    EXPECT_NE(rb::assetDamage(dir, "models/Osgood.json"), "");
    std::ofstream(dir / "animators" / "Osgood.json", std::ios::trunc)
        << R"({"format": "rallybrawl-animator", "states": [{"name": "idle 0", "clip": "moonwalk"}]})";
    EXPECT_EQ(rb::assetDamage(dir, "animators/Osgood.json"), "state \"idle 0\" names no clip moonwalk");
    const std::string line = rb::damagedAssets(dir, rb::generated::kAssetFiles);
    EXPECT_EQ(line.rfind("the asset animators/Osgood.json in " + dir.string() + " is damaged: ", 0), 0u) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos);
    fs::remove_all(dir.parent_path());
}

TEST(AssetCheck, ADamagedFileStopsTheGameBeforePlayWithOneLineAndStatusOne) {
    const fs::path dir = assetsCopy("play");
    cutTo(dir / "map" / "usmap.json", 1000);
    const std::string game = "RALLYBRAWL_ASSETS=" + dir.string() + " " + RB_GAME_BINARY +
                             " --headless --server http://127.0.0.1:9 --data-dir " + (dir.parent_path() / "data").string();
    struct Case {
        const char* how;
        const char* never;  // a line of play that must not come
    };
    // The demo walks from the main screen to the map at once; a direct start begins with the bout.
    for (const Case c : {Case{" --demo", "State Played"}, Case{" --scene fightScene --autoplay --frames 600", "Changing confidence"}}) {
        const rbtest::RunResult out = rbtest::runShell("{ " + game + c.how + " 2>&1 >/dev/null; }");  // standard error alone
        EXPECT_EQ(out.status, 1) << c.how;
        EXPECT_EQ(out.output, "rallybrawl: the asset map/usmap.json in " + dir.string() +
                                  " is damaged: parse error at line 1, column 1001: syntax error while parsing array - "
                                  "unexpected end of input; expected ']' (reinstall the game)\n")
            << c.how;
        const rbtest::RunResult log = rbtest::runShell(game + c.how + " 2>/dev/null");
        EXPECT_EQ(log.output.find(c.never), std::string::npos) << c.how;
    }
    fs::remove_all(dir.parent_path());
}

TEST(AssetFolder, MissingAndEmptyFilesAreNamedInOneLine) {
    const fs::path dir = freshDir("partial");
    fs::create_directories(dir / "models");
    std::ofstream(dir / "models" / "a.json") << "{}";
    std::ofstream(dir / "models" / "b.json");  // empty: a copy that failed
    constexpr std::array<std::string_view, 6> expected = {"models/a.json", "models/b.json", "sounds/c.ogg",
                                                          "sounds/d.ogg",  "ui/e.png",      "ui/f.png"};
    EXPECT_EQ(rb::assetProblem(dir, expected),
              "the assets in " + dir.string() +
                  " are incomplete: 5 of 6 files missing or empty (models/b.json, sounds/c.ogg, sounds/d.ogg and 2 more)");
    EXPECT_EQ(rb::assetProblem(dir / "gone", expected),
              "no assets folder at " + (dir / "gone").string() +
                  " (reinstall the game, or set RALLYBRAWL_ASSETS to its assets folder)");
    fs::remove_all(dir);
}

TEST(AssetFolder, AnInstalledGameWithoutItsAssetsSaysWhereItLookedAndStops) {
    // The game's binary in a prefix of its own, first with no assets, then with one file gone.
    const fs::path prefix = freshDir("prefix");
    fs::create_directories(prefix / "bin");
    fs::copy_file(RB_GAME_BINARY, prefix / "bin" / "rallybrawl");
    const fs::path assets = prefix / "share" / "rallybrawl" / "assets";
    const std::string run = "cd " + prefix.string() + " && env -u RALLYBRAWL_ASSETS bin/rallybrawl --headless --frames 2 "
                            "--server http://127.0.0.1:9 --data-dir " + (prefix / "data").string();
    const rbtest::RunResult none = rbtest::runShell(run);
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.output, "rallybrawl: no assets folder at " + assets.string() +
                               " (reinstall the game, or set RALLYBRAWL_ASSETS to its assets folder)\n");

    fs::create_directories(assets.parent_path());
    fs::copy(fs::path(RB_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    fs::resize_file(assets / "models" / "Marisol.json", 5000);
    const rbtest::RunResult damaged = rbtest::runShell("{ " + run + " 2>&1 >/dev/null; }");  // standard error alone
    EXPECT_EQ(damaged.status, 1);
    EXPECT_EQ(std::count(damaged.output.begin(), damaged.output.end(), '\n'), 1) << damaged.output;
    EXPECT_EQ(damaged.output.rfind("rallybrawl: the asset models/Marisol.json in " + assets.string() + " is damaged: ", 0), 0u)
        << damaged.output;

    fs::remove(assets / "models" / "Emmerich.json");
    const rbtest::RunResult partial = rbtest::runShell(run);
    EXPECT_EQ(partial.status, 1);
    EXPECT_EQ(std::count(partial.output.begin(), partial.output.end(), '\n'), 1) << partial.output;
    EXPECT_NE(partial.output.find(assets.string() + " are incomplete: 1 of "), std::string::npos) << partial.output;
    EXPECT_NE(partial.output.find("(models/Emmerich.json)"), std::string::npos) << partial.output;
    fs::remove_all(prefix);
}
