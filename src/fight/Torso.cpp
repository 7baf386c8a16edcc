/*
 * Reads the capsule collider on a fighter's "Spine" part as a world-space core segment with a
 * radius, and measures the gap between two of them. torsoOf() uses the part's transform at the
 * moment of the call, so take a new capsule after the fighter moves.
 */
#include "fight/Torso.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "fight/ControllerScript.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace {

// The squared distance between the closest points of segments p1-q1 and p2-q2.
float segmentDistanceSquared(const rb::Vec3& p1, const rb::Vec3& q1, const rb::Vec3& p2, const rb::Vec3& q2) {
    const rb::Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    constexpr float kTiny = 1e-8f;
    float s = 0, t = 0;
    if (a <= kTiny && e <= kTiny) return glm::dot(r, r);
    if (a <= kTiny) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kTiny) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2), denom = a * e - b * b;
            // Nearest point of the two unbounded lines, clamped to the first segment. Parallel
            // segments make denom vanish, and s = 0 then serves as the start for finding t.
            s = denom > kTiny ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // The nearest point fell off the second segment, so t is pinned to its end and s
            // worked out again for that end.
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    const rb::Vec3 between = (p1 + d1 * s) - (p2 + d2 * t);
    return glm::dot(between, between);
}

}  // namespace

std::optional<TorsoCapsule> torsoOf(const rb::GameObject& fighter) {
    rb::GameObject* spine = ControllerScript::FindDeepChild(const_cast<rb::GameObject&>(fighter), "Spine");
    const rb::Collider* c = spine ? spine->getComponent<rb::Collider>() : nullptr;
    if (!c || c->shape != rb::Collider::Shape::Capsule) return std::nullopt;
    rb::Vec3 axis{0, 0, 0};
    // The rounded caps are part of the height: height 2 with radius 0.5 leaves 0.5 each side of
    // the centre. A capsule no taller than its caps shrinks to a point.
    axis[c->axis] = std::max(0.0f, c->height / 2 - c->radius);
    const rb::Transform& t = spine->transform();
    return TorsoCapsule{t.transformPoint(c->center - axis), t.transformPoint(c->center + axis), c->radius};
}

float torsoGap(const TorsoCapsule& one, const TorsoCapsule& two) {
    return std::sqrt(segmentDistanceSquared(one.a, one.b, two.a, two.b)) - one.radius - two.radius;
}
