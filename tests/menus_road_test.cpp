// The whole road of one bout as the shipped demo walks it, run as the game binary: main screen,
// map, selection, fight and back to the map, whose colours then show the point just won.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "platform/assets/ModelLabels.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"

namespace {

namespace fs = std::filesystem;

// The analytics file as "screen NAME" and "event NAME" lines.
std::vector<std::string> analytics(const fs::path& dir) {
    std::vector<std::string> out;
    std::ifstream in(dir / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) {
        const auto j = nlohmann::json::parse(line);
        out.push_back(j["kind"].get<std::string>() + " " + j["name"].get<std::string>());
    }
    return out;
}

std::string after(const std::string& line, const std::string& prefix) {
    return line.rfind(prefix, 0) == 0 ? line.substr(prefix.size()) : std::string();
}

// Pixels of the party's map colour in a square around a screen point (pixels, origin bottom-left).
struct PartyPixels {
    int red = 0, blue = 0;
};
PartyPixels partyPixelsAround(const fs::path& png, rb::Vec2 point, int radius) {
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(png.c_str(), &w, &h, &n, 3);
    PartyPixels p;
    if (!data) return p;
    for (int y = static_cast<int>(point.y) - radius; y <= static_cast<int>(point.y) + radius; ++y)
        for (int x = static_cast<int>(point.x) - radius; x <= static_cast<int>(point.x) + radius; ++x) {
            if (x < 0 || y < 0 || x >= w || y >= h) continue;
            const unsigned char* c = data + (static_cast<std::size_t>(h - 1 - y) * w + x) * 3;
            p.blue += c[2] > 180 && c[0] < 100 && c[1] < 70;  // the Democratic blue, not the sea
            p.red += c[0] > 180 && c[1] < 80 && c[2] < 80;
        }
    stbi_image_free(data);
    return p;
}

// Where the map camera (straight down from 7.7 m) sees a world point on a 1280 x 720 screen.
rb::Vec2 seenFromTheMapCamera(const rb::Vec3& world) {
    rb::Engine e;
    rb::Vec3 seen{0};
    rbtest::loadScene(e, "roadCamera", [&](rb::Scene& s) {
        rb::GameObject& cam = s.createObject("Main Camera");
        cam.transform().setPosition({0, 7.7f, 0});
        cam.transform().setEulerAngles({90, 0, 0});
        seen = cam.addComponent<rb::Camera>().worldToScreenPoint(world, {1280, 720});
    });
    return {seen.x, seen.y};
}

}  // namespace

TEST(Road, TheDemoWalksFromTheMainScreenThroughABoutBackToTheColouredMap) {
    const fs::path dir = fs::temp_directory_path() / ("rb-road-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // A web service that refuses at once, so the run depends on nothing outside.
    const std::string cmd = std::string(RB_GAME_BINARY) + " --headless --demo --server http://127.0.0.1:9 --data-dir " +
                            dir.string() + " > " + (dir.string() + ".out") + " 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;

    const auto lines = analytics(dir);
    ASSERT_EQ(lines.size(), 8u);
    const std::string state = after(lines[2], "event State Played ");
    const std::string own = after(lines[4], "event Player1 Selected ");
    const std::string opponent = after(lines[5], "event Player2 Selected ");
    EXPECT_EQ(lines, (std::vector<std::string>{"screen Main Screen", "screen Map Screen", "event State Played " + state,
                                               "screen Select Player", "event Player1 Selected " + own,
                                               "event Player2 Selected " + opponent, "screen Fight Screen",
                                               "screen Map Screen"}));
    ASSERT_FALSE(state.empty());
    EXPECT_FALSE(own.empty());
    EXPECT_FALSE(opponent.empty());

    // One point, for one party, in the state fought for and nowhere else.
    const auto labels = rb::loadModelLabels("../map/usmap");
    ASSERT_EQ(labels.size(), 50u);
    const auto prefs = nlohmann::json::parse(std::ifstream(dir / "prefs.json"));
    std::size_t index = labels.size();
    int republican = 0, democratic = 0;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const int t = prefs.value("state" + std::to_string(i) + "tscore", 0);
        const int h = prefs.value("state" + std::to_string(i) + "hscore", 0);
        if (labels[i].state == state) index = i;
        republican += t;
        democratic += h;
        if (labels[i].state != state) {
            EXPECT_EQ(t + h, 0) << labels[i].state;
        }
    }
    ASSERT_LT(index, labels.size());
    EXPECT_EQ(republican + democratic, 1);

    // The last picture is the map again: the state shows its new leader's colour.
    const fs::path last = dir / "screenshots" / "demo-9-map-after.png";
    if (fs::exists(last)) {
        const PartyPixels p = partyPixelsAround(last, seenFromTheMapCamera(labels[index].position), 14);
        EXPECT_GT(democratic ? p.blue : p.red, 100) << state;
        EXPECT_EQ(democratic ? p.red : p.blue, 0) << state;
    }
    fs::remove_all(dir);
    fs::remove(dir.string() + ".out");
}
