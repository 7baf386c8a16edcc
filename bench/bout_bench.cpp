// Headless frames of a running bout in the arena: both fighters driven by the computer, null
// audio, no rendering, no web requests. A bout that reaches its result screen is replaced by a
// fresh one outside the timed region, so every timed frame is a frame of fighting. Also whole
// balance-report bouts, on one core and on every core; and the trace's hash of a running bout.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "data/GameSession.h"
#include "fight/ControllerScript.h"
#include "fight/DirectStart.h"
#include "fight/FightServices.h"
#include "fight/PlayerScript.h"
#include "fight/TournamentWorkers.h"
#include "platform/app/Options.h"
#include "platform/app/Runner.h"
#include "platform/app/SimulationTrace.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/ui/Widgets.h"
#include "screens/GameScenes.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kOpeningFrames = 300;  // past the opening taunt, into the fight

struct Bout {
    NullFightServices quiet;  // no advertisement, no share sheet, no web requests; outlives the engine
    std::unique_ptr<rb::Engine> engine;
    const ControllerScript* director = nullptr;
    std::uint32_t seed = 1;

    explicit Bout(const rb::Options& options) : options_(options) { restart(); }

    void restart() {
        engine.reset();  // one engine at a time: the old one goes first
        engine = std::make_unique<rb::Engine>();
        engine->setSession(std::make_unique<GameSession>());
        GameSession& session = GameSession::of(*engine);
        session.installFightServices(&quiet);
        session.run().autoplay = true;
        rb::installSystems(*engine, options_);
        rb::Random::seed(seed++);
        DirectStart::request(session, "Marisol", "Emmerich", "");
        engine->loadSceneNow("fightScene");
        director = engine->scene()->find("GameController")->getComponent<ControllerScript>();
        for (int i = 0; i < kOpeningFrames; ++i) engine->frame(kFrameSeconds);
    }
    bool over() const { return director->gameOverCanvas->enabled(); }

private:
    rb::Options options_;
};

rb::Options benchOptions() {
    rb::Options o;
    o.headless = true;
    o.dataDir = std::filesystem::temp_directory_path() / "rb_bout_bench";
    std::filesystem::create_directories(o.dataDir);
    return o;
}

void runBout(benchmark::State& state) {
    registerGameScenes();
    Bout bout(benchOptions());
    for (auto _ : state) {
        bout.engine->frame(kFrameSeconds);
        if (bout.over()) {
            state.PauseTiming();
            bout.restart();
            state.ResumeTiming();
        }
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Nobody listens to the log: the game still builds its lines.
void BM_BoutFrameNullLog(benchmark::State& state) { runBout(state); }

// The log goes to a file, as a headless run writes it.
void BM_BoutFrameLogToFile(benchmark::State& state) {
    std::FILE* sinkFile = std::fopen("/dev/null", "w");
    const rb::ScopedLogSink sink([sinkFile](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), sinkFile);
        std::fputc('\n', sinkFile);
    });
    runBout(state);
    std::fclose(sinkFile);
}

// Balance-report bouts, every pairing twice: on one worker (argument 1) or on every core (0).
void BM_TournamentBouts(benchmark::State& state) {
    registerGameScenes();
    const int workers = state.range(0) > 0 ? static_cast<int>(state.range(0)) : Tournament::availableCores();
    std::vector<Tournament::Bout> bouts;
    const std::vector<std::string> names = Tournament::candidates();
    for (const std::string& p1 : names)
        for (const std::string& p2 : names)
            for (std::uint32_t seed : {1u, 2u}) bouts.push_back({p1, p2, seed});
    const rb::Options options = benchOptions();
    for (auto _ : state) benchmark::DoNotOptimize(Tournament::playAll(bouts, options, workers));
    state.counters["workers"] = workers;
    state.counters["bouts/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * bouts.size()), benchmark::Counter::kIsRate);
}

// The trace's cost per step: the hash of the whole simulation (every rigid body, both fighters)
// as --trace takes it after each step of a running bout.
void BM_TraceHash(benchmark::State& state) {
    registerGameScenes();
    Bout bout(benchOptions());
    for (auto _ : state) benchmark::DoNotOptimize(rb::simulationHash(*bout.engine));
}

}  // namespace

BENCHMARK(BM_TraceHash)->MinTime(1.0);
BENCHMARK(BM_TournamentBouts)->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_BoutFrameNullLog)->MinTime(3.0);
BENCHMARK(BM_BoutFrameLogToFile)->MinTime(3.0);
BENCHMARK_MAIN();
