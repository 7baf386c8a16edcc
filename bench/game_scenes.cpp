// Whole game frames (simulation, render, swap) of the real scenes at 1280x720 on SDL's offscreen
// driver (the software rasteriser when there is no GPU): the campaign map and a bout in the arena
// with both fighters on autoplay. Counters: draw calls and triangles of the last frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "data/GameSession.h"
#include "fight/DirectStart.h"
#include "platform/app/Options.h"
#include "platform/app/Runner.h"
#include "platform/core/Engine.h"
#include "platform/render/GlContext.h"
#include "platform/render/GlRenderer.h"
#include "screens/GameScenes.h"

namespace {

using namespace rb;

constexpr float kFrameSeconds = 1.0f / 60;
constexpr int kWarmUpFrames = 240;  // into the bout: the taunt is over, the fighters are at it

struct Game {
    std::unique_ptr<GlContext> ctx;
    std::unique_ptr<Engine> eng;
    GlRenderer* renderer = nullptr;

    explicit Game(const std::string& scene) {
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Options o;
        o.scene = scene;
        o.mute = true;
        o.autoplay = true;
        o.state = "OHIO";
        o.p1 = "Marisol";
        o.p2 = "Emmerich";
        o.server = "http://127.0.0.1:9";  // nothing listens: the requests fail at once
        o.dataDir = std::filesystem::temp_directory_path() / ("rb_bench_" + scene);
        std::filesystem::remove_all(o.dataDir);
        std::string err;
        WindowSettings ws;
        ws.hidden = true;
        ws.vsync = false;
        ctx = GlContext::open(ws, err);
        if (!ctx) return;
        static const bool registered = (registerGameScenes(), true);
        (void)registered;
        auto session = std::make_unique<GameSession>();
        DirectStart::prepare(o, *session);
        eng = std::make_unique<Engine>();
        eng->setSession(std::move(session));
        eng->setScreenSize(ctx->drawableSize());
        installSystems(*eng, o);
        renderer = eng->system<GlRenderer>();
        eng->loadSceneNow(scene);
        for (int i = 0; i < kWarmUpFrames; ++i) frame();
    }
    void frame() {
        eng->frame(kFrameSeconds);
        ctx->swap();
    }
};

void runScene(benchmark::State& state, const char* scene) {
    Game g(scene);
    if (!g.ctx || !g.renderer) {
        state.SkipWithError("no GL context");
        return;
    }
    for (auto _ : state) g.frame();
    state.counters["drawCalls"] = g.renderer->lastFrame().drawCalls;
    state.counters["triangles"] = static_cast<double>(g.renderer->lastFrame().triangles);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_MapFrame(benchmark::State& state) { runScene(state, "map"); }
void BM_FightFrame(benchmark::State& state) { runScene(state, "fightScene"); }
BENCHMARK(BM_MapFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FightFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
