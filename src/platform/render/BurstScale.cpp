/*
 * Each update sets the object's scale from its age on level time, counted from awake.
 */
#include "platform/render/BurstScale.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace rb {
namespace {

constexpr float kStartShare = 0.5f;  // of the peak, at the first frame

float levelTime() { return hasEngine() ? engine().time().levelTime : 0.0f; }

}  // namespace

float BurstScale::scaleAt(float age) const {
    // With the defaults, age 0.06 gives 0.5 + 0.5 * 0.06 / 0.12 = 0.75 of the peak.
    if (age < growSeconds) return peakScale * (kStartShare + (1 - kStartShare) * std::max(age, 0.0f) / growSeconds);
    // Age 0.2 leaves 1 - 0.08 / 0.16 = 0.5; later ages clamp to zero.
    const float left = 1.0f - (age - growSeconds) / std::max(shrinkSeconds, 1e-3f);
    return peakScale * std::clamp(left, 0.0f, 1.0f);
}

void BurstScale::awake() {
    bornAt_ = levelTime();
    transform().setLocalScale(Vec3(scaleAt(0)));
}

void BurstScale::update() { transform().setLocalScale(Vec3(scaleAt(levelTime() - bornAt_))); }

}  // namespace rb
