// The campaign map scene: its triangle count, and the time from asking for the scene "map" to the
// end of its first frame (load, start of every component, one update and one drawn frame) with
// the game's own systems on SDL's offscreen GL driver. "coldFirstFrameMs" is the first visit in a
// process (meshes uploaded, fonts baked); the measured loop repeats it, as later visits do. The
// map file itself is parsed at start-up, while the scenes are registered ("registerMs").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "data/GameSession.h"
#include "platform/app/Options.h"
#include "platform/app/Runner.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/GlContext.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Mesh.h"
#include "screens/GameScenes.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60;

struct Fixture {
    std::unique_ptr<rb::GlContext> ctx;
    std::unique_ptr<rb::Engine> eng;
    double coldMs = 0;
    double registerMs = 0;  // the game's start-up registration, which parses the map file

    Fixture() {
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string err;
        rb::WindowSettings ws;
        ws.hidden = true;
        ws.vsync = false;
        ctx = rb::GlContext::open(ws, err);
        rb::Options o;
        o.headless = true;
        o.dataDir = std::filesystem::temp_directory_path() / "rb-map-bench";
        o.server = "http://127.0.0.1:9";
        std::filesystem::create_directories(o.dataDir);
        eng = std::make_unique<rb::Engine>();
        eng->setSession(std::make_unique<GameSession>());
        eng->setScreenSize({1280, 720});
        rb::installSystems(*eng, o);
        const auto t0 = std::chrono::steady_clock::now();
        registerGameScenes();
        registerMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        GameSession& session = GameSession::of(*eng);
        session.campaign().setupStates();
        session.campaign().buildRoster();
        coldMs = firstFrameMs();
    }
    double firstFrameMs() {
        const auto t0 = std::chrono::steady_clock::now();
        eng->loadSceneNow("map");
        eng->frame(kFrameSeconds);
        // A headless engine draws only for screenshots; draw and present the frame as a window does.
        if (auto* r = eng->system<rb::GlRenderer>()) {
            r->drawFrame(*eng->scene(), eng->screenSize(), 0);
            ctx->swap();
        }
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    long mapTriangles() const {
        long n = 0;
        eng->scene()->forEachObject([&](const rb::GameObject& o) {
            if (const auto* r = o.getComponent<rb::MeshRenderer>(); r && r->mesh && o.name() != "blue")
                n += static_cast<long>(r->mesh->indices.size() / 3);
        });
        return n;
    }
};

void BM_MapFirstFrame(benchmark::State& state) {
    static Fixture f;
    for (auto _ : state) benchmark::DoNotOptimize(f.firstFrameMs());
    state.counters["coldFirstFrameMs"] = f.coldMs;
    state.counters["registerMs"] = f.registerMs;
    state.counters["mapTriangles"] = static_cast<double>(f.mapTriangles());
    if (auto* r = f.eng->system<rb::GlRenderer>()) {
        state.counters["drawCalls"] = r->lastFrame().drawCalls;
        state.counters["drawnTriangles"] = static_cast<double>(r->lastFrame().triangles);
    } else {
        state.counters["drawCalls"] = -1;  // no GL context: nothing drawn
    }
}
BENCHMARK(BM_MapFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
