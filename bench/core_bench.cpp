// One frame of the engine core with 1,000 objects, each carrying one component whose frame tick
// does nothing. Run: build/bench/core_bench
#include <benchmark/benchmark.h>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"

namespace {

class Idle : public rb::Component {
public:
    void update() override { benchmark::ClobberMemory(); }
};

constexpr int kObjects = 1000;

void BM_CoreFrame1000Objects(benchmark::State& state) {
    rb::Engine engine;
    rb::Registry::addScene("bench", [](rb::Scene& s) {
        for (int i = 0; i < kObjects; ++i) s.createObject("obj" + std::to_string(i)).addComponent<Idle>();
    });
    engine.loadSceneNow("bench");
    for (auto _ : state) engine.frame(1.0f / 60.0f);
    state.counters["objects"] = kObjects;
}
BENCHMARK(BM_CoreFrame1000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
