/*
 * Turns its object one full circle in every 360 ticks.
 */
#include "fight/CircleRotationScript.h"

#include "platform/core/Transform.h"

namespace {
constexpr float kDegreesPerTick = 1.0f;
}

void CircleRotationScript::update() { transform().rotate({0, 0, kDegreesPerTick}); }
