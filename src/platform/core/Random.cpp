#include "platform/core/Random.h"

#include "platform/core/Engine.h"

namespace rb {

std::mt19937& Random::gen() {
    if (hasEngine()) return engine().random();
    thread_local std::mt19937 g(kDefaultSeed);
    return g;
}

void Random::seed(std::uint32_t s) {
    if (hasEngine()) engine().seedRandom(s);
    else gen().seed(s);
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Mapped by hand (not std::uniform_int_distribution) so a seed gives the same numbers
    // with every standard library.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    const std::uint64_t r = (static_cast<std::uint64_t>(gen()()) * span) >> 32;
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(r));
}

float Random::range(float minInclusive, float maxInclusive) {
    const double t = static_cast<double>(gen()()) / 4294967295.0;  // [0, 1], both ends reachable
    return static_cast<float>(minInclusive + (static_cast<double>(maxInclusive) - minInclusive) * t);
}

}  // namespace rb
