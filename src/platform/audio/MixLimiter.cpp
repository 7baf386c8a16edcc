/*
 * Drops gain at once and restores it gradually: a worst sum of 1.8 allows 0.5.
 */
#include "platform/audio/MixLimiter.h"

#include <algorithm>

namespace rb {

float MixLimiter::update(float worstSum, float dt) {
    const float allowed = worstSum > kCeiling ? kCeiling / worstSum : 1.0f;
    const float recovered = gain_ + kReleasePerSecond * std::max(dt, 0.0f);
    gain_ = std::min({allowed, recovered, 1.0f});
    return gain_;
}

}  // namespace rb
