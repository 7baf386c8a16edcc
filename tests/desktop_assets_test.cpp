// The game's files: a binary of the build tree reads the source tree's assets, an installed one
// only those installed beside it; missing or empty files stop the game with one line that names
// the folder and what it lacks, and status 1, before it plays on without fighters.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "ShellRun.h"
#include "platform/assets/AssetFolder.h"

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
    fs::remove(assets / "models" / "Emmerich.json");
    const rbtest::RunResult partial = rbtest::runShell(run);
    EXPECT_EQ(partial.status, 1);
    EXPECT_EQ(std::count(partial.output.begin(), partial.output.end(), '\n'), 1) << partial.output;
    EXPECT_NE(partial.output.find(assets.string() + " are incomplete: 1 of "), std::string::npos) << partial.output;
    EXPECT_NE(partial.output.find("(models/Emmerich.json)"), std::string::npos) << partial.output;
    fs::remove_all(prefix);
}
