#pragma once
// The engine-wide random generator: each engine has its own (so engines side by side draw
// independently), reached through the engine of this thread; without an engine, a generator of the
// thread's own. Seed it for repeatable runs.
#include <cstdint>
#include <random>

namespace rb {

class Random {
public:
    // A new engine's generator starts from this seed.
    static constexpr std::uint32_t kDefaultSeed = 5489u;

    static void seed(std::uint32_t s);
    // Uniform whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive], both bounds possible.
    static float range(float minInclusive, float maxInclusive);

    // The generator draws come from now.
    static std::mt19937& gen();
};

}  // namespace rb
