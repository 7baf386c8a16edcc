#pragma once
// A stick's value (a gamepad's, or the on-screen stick a finger moves) kept to whole 1/64ths of its
// travel, as the game reads it: a thumb that never rests changes the axis every step, and a bout's
// replay keeps each change in one byte this way (docs/replays.md). Finer steps than anyone feels.
#include <cmath>

namespace rb {

inline constexpr float kStickSteps = 64;  // per unit of travel

inline float stickStep(float value) { return std::round(value * kStickSteps) / kStickSteps; }

}  // namespace rb
