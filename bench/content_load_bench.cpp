// Loading all of the game's content from the files: the four candidates (model, colliders, rigid
// body, animator with every clip of its states), every clip of the library, the arena's models
// (lawn, mansion, spell, explosion) and every sound. The loaders keep what they parsed for the
// rest of the run, so each timed load runs in a fresh child process: every figure is a cold load.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/GameSession.h"
#include "platform/animation/AnimationClip.h"
#include "platform/app/Options.h"
#include "platform/app/Runner.h"
#include "platform/assets/ModelLoader.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"
#include "screens/GameScenes.h"

namespace {

const char* const kCandidates[] = {"Emmerich", "Marisol", "Osgood", "Dunmere"};
const char* const kArenaTemplates[] = {"WhiteHouseBig", "MagicSpell", "dhamaka"};

std::vector<std::string> stemsIn(const char* folder) {
    std::vector<std::string> stems;
    for (const auto& e : std::filesystem::directory_iterator(rb::assetsDir() / folder))
        if (e.path().extension() == ".json" || e.path().extension() == ".wav") stems.push_back(e.path().stem().string());
    return stems;
}

// Seconds spent on each part of the load.
struct Split {
    double models = 0, clips = 0, sounds = 0;
    double total() const { return models + clips + sounds; }
};
Split gSplit;

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Candidates first: their animators load the clips of their states, the rest of the library after.
void loadEverything(rb::Scene& s) {
    const rb::Quat upright{1, 0, 0, 0};
    auto t0 = std::chrono::steady_clock::now();
    for (const char* name : kCandidates) s.instantiate(name, {0, 0, 0}, upright);
    for (const char* name : kArenaTemplates) s.instantiate(name, {0, 0, 0}, upright);
    rb::loadModelInto(s.createObject("Arena"), "Arena");
    gSplit.models = secondsSince(t0);
    t0 = std::chrono::steady_clock::now();
    for (const std::string& clip : stemsIn("animations")) rb::loadClip(clip);
    gSplit.clips = secondsSince(t0);
    t0 = std::chrono::steady_clock::now();
    for (const std::string& sound : stemsIn("sounds"))
        if (sound != "manifest") rb::loadSound(sound);
    gSplit.sounds = secondsSince(t0);
}

// In a child: sets up a headless engine, then times the load alone. Returns the split; a negative
// total when the child failed.
Split coldLoad() {
    int fds[2];
    if (pipe(fds) != 0) return {-1, 0, 0};
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        registerGameScenes();
        rb::Registry::addScene("contentLoad", loadEverything);
        rb::Options options;
        options.headless = true;
        options.dataDir = std::filesystem::temp_directory_path() / "rb_content_load_bench";
        rb::Engine engine;
        engine.setSession(std::make_unique<GameSession>());
        rb::installSystems(engine, options);
        engine.loadSceneNow("contentLoad");
        const bool written = write(fds[1], &gSplit, sizeof gSplit) == static_cast<ssize_t>(sizeof gSplit);
        _exit(written ? 0 : 1);
    }
    close(fds[1]);
    Split split{-1, 0, 0};
    if (child < 0 || read(fds[0], &split, sizeof split) != static_cast<ssize_t>(sizeof split)) split = {-1, 0, 0};
    close(fds[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    return split;
}

void BM_LoadAllContentCold(benchmark::State& state) {
    Split sum;
    for (auto _ : state) {
        const Split split = coldLoad();
        if (split.total() < 0) {
            state.SkipWithError("the loading child failed");
            break;
        }
        state.SetIterationTime(split.total());
        sum.models += split.models;
        sum.clips += split.clips;
        sum.sounds += split.sounds;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["models_ms"] = 1000 * sum.models / n;
    state.counters["clips_ms"] = 1000 * sum.clips / n;
    state.counters["sounds_ms"] = 1000 * sum.sounds / n;
}

}  // namespace

BENCHMARK(BM_LoadAllContentCold)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_MAIN();
