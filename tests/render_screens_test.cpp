// The road offscreen, as CI runs it: the demo and the extra screens script write a screenshot of
// every scene, and none of them is blank (one flat colour, as a failed draw leaves it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <stb/stb_image.h>

namespace {

namespace fs = std::filesystem;

int runGame(const std::string& args) {
    const std::string cmd = std::string(RB_GAME_BINARY) + " --headless " + args + " >/dev/null 2>&1";
    return std::system(cmd.c_str());
}

// Variance of the pixels' brightness, in (0..255)^2; -1 if the file does not decode.
double brightnessVariance(const fs::path& file) {
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(file.c_str(), &w, &h, &n, 3);
    if (!px) return -1;
    double sum = 0, sumSq = 0;
    const std::size_t count = static_cast<std::size_t>(w) * h;
    for (std::size_t i = 0; i < count; ++i) {
        const double y = 0.299 * px[i * 3] + 0.587 * px[i * 3 + 1] + 0.114 * px[i * 3 + 2];
        sum += y;
        sumSq += y * y;
    }
    stbi_image_free(px);
    const double mean = sum / static_cast<double>(count);
    return sumSq / static_cast<double>(count) - mean * mean;
}

}  // namespace

TEST(ScreensOffscreen, EverySceneOfTheRoadIsWrittenAndNotBlank) {
    constexpr double kMinVariance = 50;  // a flat frame scores 0; the plainest screen is far above
    const fs::path dir = fs::temp_directory_path() / "rb_screens_test";
    fs::remove_all(dir);
    ASSERT_EQ(runGame("--demo --data-dir " + (dir / "demo").string()), 0);
    ASSERT_EQ(runGame("--script " RB_SOURCE_DIR "/assets/demo/screens.script --data-dir " + (dir / "extra").string()), 0);
    const std::pair<const char*, const char*> shots[] = {
        {"demo", "demo-1-main.png"},     {"extra", "screens-privacy.png"}, {"demo", "demo-2-map.png"},
        {"demo", "demo-3-map-zoomed.png"}, {"demo", "demo-4-select.png"},  {"demo", "demo-5-selected.png"},
        {"demo", "demo-6-taunt.png"},    {"demo", "demo-7-bout.png"},      {"extra", "screens-pause.png"},
        {"demo", "demo-8-result.png"},   {"demo", "demo-9-map-after.png"},  {"extra", "screens-keys.png"},
        {"extra", "screens-credits.png"},
    };
    for (const auto& [run, name] : shots) {
        const fs::path file = dir / run / "screenshots" / name;
        ASSERT_TRUE(fs::exists(file)) << file;
        EXPECT_GT(brightnessVariance(file), kMinVariance) << file;
    }
}
