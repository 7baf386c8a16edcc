// Input latency of the arena: a punch key read at the start of frame N changes the fighter's pose
// that the render stage of frame N draws. Two identical seeded bouts run side by side in time; one
// gets the key. Up to frame N-1 their poses match; at the render of frame N they differ.
#include <gtest/gtest.h>

#include <filesystem>

#include "GameEngine.h"
#include "TestEngine.h"
#include "data/GameSession.h"
#include "fight/ControllerScript.h"
#include "fight/DirectStart.h"
#include "fight/PlayerScript.h"
#include "platform/app/Runner.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "screens/GameScenes.h"

namespace {

constexpr int kFramesBeforeKey = 420;  // the opening taunt is over, the fighters stand apart

// Records, at the render stage (after every other system of the frame), the world positions of
// every node of fighter 1: the pose the renderer draws.
class PoseProbe : public rb::EngineSystem {
public:
    std::vector<rb::Vec3> pose;
    void render(rb::Scene& scene) override {
        pose.clear();
        auto* director = scene.find("GameController")->getComponent<ControllerScript>();
        collect(director->fighter1().gameObject());
    }

private:
    void collect(rb::GameObject& o) {
        pose.push_back(o.transform().position());
        for (rb::GameObject* c : o.children()) collect(*c);
    }
};

struct Bout {
    rbtest::GameEngine engine;
    PoseProbe* probe = nullptr;
    explicit Bout(const std::filesystem::path& dataDir) {
        rb::Options options;
        options.headless = true;
        options.dataDir = dataDir;
        options.server = "http://127.0.0.1:9";
        std::filesystem::remove_all(dataDir);
        rb::installSystems(engine, options);
        probe = &engine.addSystem(std::make_unique<PoseProbe>());
        rb::Random::seed(7);
        DirectStart::request(GameSession::of(engine), "Marisol", "Emmerich", "OHIO");
        EXPECT_TRUE(engine.loadSceneNow("fightScene"));
    }
};

float largestMove(const std::vector<rb::Vec3>& a, const std::vector<rb::Vec3>& b) {
    float m = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) m = std::max(m, glm::length(a[i] - b[i]));
    return m;
}

}  // namespace

TEST(InputLatency, PunchKeyReadAtFrameStartChangesThePoseDrawnThatFrame) {
    registerGameScenes();
    const auto tmp = std::filesystem::temp_directory_path();
    // The bouts run one after the other, each in an engine with a session of its own.
    auto runTo = [&](const char* name, bool press) {
        auto bout = std::make_unique<Bout>(tmp / name);
        std::vector<rb::Vec3> before;
        for (int f = 1; f < kFramesBeforeKey; ++f) bout->engine.frame(rbtest::kFrame);
        before = bout->probe->pose;
        if (press) bout->engine.input().setKey(rb::Key::A, true);
        bout->engine.frame(rbtest::kFrame);
        return std::pair{before, bout->probe->pose};
    };
    const auto [plainBefore, plainAt] = runTo("rb_latency_plain", false);
    const auto [punchBefore, punchAt] = runTo("rb_latency_punch", true);
    ASSERT_FALSE(plainAt.empty());
    ASSERT_EQ(plainAt.size(), punchAt.size());
    EXPECT_LT(largestMove(plainBefore, punchBefore), 1e-5f) << "the two bouts differ before the key";
    // Zero frames of lag: some node of the punching fighter already sits elsewhere (a centimetre
    // at least) in the very frame whose start read the key.
    EXPECT_GT(largestMove(plainAt, punchAt), 0.01f);
}
