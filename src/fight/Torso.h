#pragma once
// A fighter's chest as the physics sees it: the capsule of the collider on its "Spine" part, in
// the world, wherever the animation has leant it. Two torsos overlap when their capsules do.
#include <optional>

#include "platform/core/Math.h"

namespace rb {
class GameObject;
}

struct TorsoCapsule {
    rb::Vec3 a, b;  // the ends of its core segment
    float radius = 0;
};

std::optional<TorsoCapsule> torsoOf(const rb::GameObject& fighter);

// The room between two capsules (metres); below 0 they overlap by that much.
float torsoGap(const TorsoCapsule& one, const TorsoCapsule& two);
