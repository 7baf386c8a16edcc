// The arena camera frames the bout: over a few seeded attract-mode bouts, from the first tick of
// the fight, both fighters' bounds (every mesh part, jumps and lunges included) project wholly
// inside the screen and clear of the health and confidence bars and the pause button.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "GameEngine.h"
#include "TestEngine.h"
#include "data/GameSession.h"
#include "fight/ControllerScript.h"
#include "fight/DirectStart.h"
#include "fight/PlayerScript.h"
#include "platform/app/Options.h"
#include "platform/app/Runner.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/ui/Widgets.h"
#include "screens/GameScenes.h"

namespace {

const rb::Vec2 kScreen{1280, 720};

// Screen rectangle of everything a fighter shows above the lawn: the corners of each part's box.
rb::Rect screenBounds(rb::GameObject& fighter, const rb::Camera& camera) {
    rb::Rect r{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    const auto add = [&](rb::GameObject& o, const auto& self) -> void {
        if (!o.activeSelf()) return;
        if (auto* m = o.getComponent<rb::MeshRenderer>(); m && m->mesh && !m->mesh->positions.empty()) {
            rb::Vec3 lo = m->mesh->positions[0], hi = lo;
            for (const rb::Vec3& p : m->mesh->positions) {
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
            const rb::Mat4 toWorld = o.transform().localToWorld();
            for (int c = 0; c < 8; ++c) {
                const rb::Vec3 corner{c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z};
                rb::Vec3 world(toWorld * rb::Vec4(corner, 1));
                world.y = std::max(world.y, 0.0f);  // the lawn hides what sinks below it
                const rb::Vec3 s = camera.worldToScreenPoint(world, kScreen);
                r.min = glm::min(r.min, rb::Vec2(s));
                r.max = glm::max(r.max, rb::Vec2(s));
            }
        }
        for (rb::GameObject* child : o.children()) self(*child, self);
    };
    add(fighter, add);
    return r;
}

// Screen rectangle of an overlay element with everything drawn under it (labels, captions).
rb::Rect overlayBounds(rb::GameObject& element) {
    rb::Rect r = element.getComponent<rb::RectTransform>()->screenRect(kScreen);
    for (rb::GameObject* child : element.children()) {
        if (!child->getComponent<rb::RectTransform>()) continue;
        const rb::Rect c = overlayBounds(*child);
        r.min = glm::min(r.min, c.min);
        r.max = glm::max(r.max, c.max);
    }
    return r;
}

bool overlaps(const rb::Rect& a, const rb::Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

struct Worst {
    float edge = 1e9f;     // smallest gap between a fighter and a screen edge, pixels
    float overlay = 1e9f;  // smallest vertical gap between a fighter's top and an overlay it lies under
    int ticks = 0;
    int outside = 0;
    int underOverlay = 0;
};

void playAndMeasure(const std::string& p1, const std::string& p2, std::uint32_t seed, Worst& w) {
    rb::Options options;
    options.headless = true;
    options.dataDir = std::filesystem::temp_directory_path() / "rb_fight_camera_framing";
    rbtest::GameEngine engine;
    rb::installSystems(engine, options);
    rb::Random::seed(seed);
    GameSession& session = GameSession::of(engine);
    session.run().autoplay = true;
    DirectStart::request(session, p1, p2, "");
    ASSERT_TRUE(engine.loadSceneNow("fightScene"));
    rb::Scene& scene = *engine.scene();
    auto* director = scene.find("GameController")->getComponent<ControllerScript>();
    const rb::Camera& camera = *scene.find("StupidCamera")->getComponent<rb::Camera>();
    std::vector<rb::Rect> overlays;
    for (const char* name : {"Player1HealthBack", "Player2HealthBack", "Player1ConfidenceBack", "Player2ConfidenceBack",
                             "PauseButton"})
        overlays.push_back(overlayBounds(*scene.find(name)));
    for (int frame = 0; frame < 60 * 240 && !director->gameOverCanvas->enabled(); ++frame) {
        engine.frame(rbtest::kFrame);
        if (director->fighter1().mystate != PlayerScript::PLAYER_STATE_PLAYING) continue;
        ++w.ticks;
        for (rb::GameObject* f : {director->player1, director->player2}) {
            const rb::Rect b = screenBounds(*f, camera);
            const float edge = std::min({b.min.x, b.min.y, kScreen.x - b.max.x, kScreen.y - b.max.y});
            w.edge = std::min(w.edge, edge);
            w.outside += edge < 0;
            for (const rb::Rect& o : overlays) {
                if (b.min.x < o.max.x && o.min.x < b.max.x) w.overlay = std::min(w.overlay, o.min.y - b.max.y);
                w.underOverlay += overlaps(b, o);
            }
        }
    }
    EXPECT_TRUE(director->gameOverCanvas->enabled()) << p1 << " v " << p2 << " seed " << seed;
    std::filesystem::remove_all(options.dataDir);
}

}  // namespace

TEST(FightCameraFraming, BothFightersStayWhollyInFrameAndClearOfTheOverlay) {
    registerGameScenes();
    Worst w;
    const char* const names[] = {"Emmerich", "Marisol", "Osgood", "Dunmere"};
    for (std::uint32_t bout = 0; bout < 8; ++bout)  // every candidate on either side, lying down too
        playAndMeasure(names[(bout + 1) % 4], names[bout / 2 % 4], 101 + bout, w);
    ASSERT_GT(w.ticks, 0);
    EXPECT_EQ(w.outside, 0) << "nearest edge " << w.edge << " px";
    EXPECT_EQ(w.underOverlay, 0) << "nearest overlay " << w.overlay << " px";
}
