#pragma once
// The one engine-wide random generator. Seed it for repeatable runs.
#include <cstdint>
#include <random>

namespace rb {

class Random {
public:
    static void seed(std::uint32_t s);
    // Uniform whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive], both bounds possible.
    static float range(float minInclusive, float maxInclusive);

private:
    static std::mt19937& gen();
};

}  // namespace rb
