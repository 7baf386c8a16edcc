// `cmake --install` into a fresh prefix: the game and the service in bin, a valid desktop entry,
// the icon in every hicolor size, and an installed game that finds its own assets from any
// working folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ShellRun.h"
#include "platform/assets/Credits.h"

namespace {

namespace fs = std::filesystem;

using rbtest::RunResult;


}  // namespace

TEST(Install, ThePrefixHoldsTheGameItsAssetsTheDesktopEntryAndTheIcons) {
    const fs::path prefix = fs::temp_directory_path() / ("rb-install-" + std::to_string(::getpid()));
    fs::remove_all(prefix);
    const RunResult install = rbtest::runShell(std::string(RB_CMAKE) + " --install " + RB_BUILD_DIR + " --prefix " + prefix.string());
    ASSERT_EQ(install.status, 0) << install.output;
    EXPECT_TRUE(fs::exists(prefix / "bin" / "rallybrawl"));
    EXPECT_TRUE(fs::exists(prefix / "bin" / "rallybrawl-server"));
    const fs::path entry = prefix / "share" / "applications" / "rallybrawl.desktop";
    ASSERT_TRUE(fs::exists(entry));
    if (!rbtest::runShell("command -v desktop-file-validate").output.empty()) {
        const RunResult valid = rbtest::runShell("desktop-file-validate " + entry.string());
        EXPECT_EQ(valid.status, 0) << valid.output;
        EXPECT_EQ(valid.output, "");
    }
    const fs::path icons = prefix / "share" / "icons" / "hicolor";
    EXPECT_TRUE(fs::exists(icons / "scalable" / "apps" / "rallybrawl.svg"));
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string dim = std::to_string(size) + "x" + std::to_string(size);
        int w = 0, h = 0, n = 0;
        EXPECT_TRUE(stbi_info((icons / dim / "apps" / "rallybrawl.png").c_str(), &w, &h, &n)) << dim;
        EXPECT_EQ(w, size);
        EXPECT_EQ(h, size);
    }

    // The credits' licence texts beside the assets, where the installed game looks for them.
    const fs::path licences = prefix / "share" / "rallybrawl" / "licences";
    EXPECT_EQ(rb::licencesDirFor(prefix / "bin" / "rallybrawl"), licences);
    const std::vector<rb::Credit> credits = rb::readCredits(licences);
    ASSERT_FALSE(credits.empty());
    EXPECT_EQ(credits.front().name, "SDL2");
    for (const rb::Credit& c : credits) EXPECT_FALSE(c.licence.empty()) << c.name << " in " << c.file;

    // From a folder that holds nothing of the game.
    const fs::path elsewhere = prefix / "elsewhere";
    fs::create_directories(elsewhere);
    const RunResult game = rbtest::runShell("cd " + elsewhere.string() + " && " + (prefix / "bin" / "rallybrawl").string() +
                               " --headless --frames 3 --server http://127.0.0.1:9 --data-dir " +
                               (elsewhere / "data").string());
    EXPECT_EQ(game.status, 0) << game.output.substr(0, 400);
    EXPECT_NE(game.output.find("Assets from " + (prefix / "share" / "rallybrawl" / "assets").string()), std::string::npos)
        << game.output.substr(0, 400);
    EXPECT_EQ(game.output.find("missing"), std::string::npos) << game.output.substr(0, 400);
    fs::remove_all(prefix);
}
