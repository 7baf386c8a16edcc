/*
 * Turns arrow keys and pad axes into focus steps and picks the point a step leads to.
 * heldNavDirection reads the direction held now, NavRepeat thins it into single steps over time,
 * and nearestInDirection applies a step to a set of points. Only NavRepeat keeps state between
 * frames.
 */
#include "platform/ui/UiFocus.h"

#include <cmath>
#include <limits>

#include "platform/input/Input.h"

namespace rb {

Vec2 navVector(NavDirection d) {
    switch (d) {
        case NavDirection::Left: return {-1, 0};
        case NavDirection::Right: return {1, 0};
        case NavDirection::Up: return {0, 1};
        case NavDirection::Down: return {0, -1};
    }
    return {0, 0};
}

std::optional<std::size_t> nearestInDirection(Vec2 from, std::span<const Vec2> points, NavDirection d,
                                              float coneDegrees) {
    const Vec2 axis = navVector(d);
    const float minCos = std::cos(glm::radians(coneDegrees));
    std::optional<std::size_t> best;
    float bestDistance = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec2 to = points[i] - from;
        const float length = glm::length(to);
        // Skips the starting point itself and keeps the division below from dividing by zero.
        if (length <= 0) continue;
        const float along = glm::dot(to, axis);
        // Going up from the origin with a 45 degree cone (cosine about 0.71), the point (3, 4)
        // gives 4 / 5 = 0.8 and is in; going right it gives 0.6 and is out. Its distance upwards
        // is 4 + 2 * 3 = 10.
        if (along / length < minCos) continue;
        const float distance = along + kAcrossWeight * std::abs(axis.x * to.y - axis.y * to.x);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

std::optional<NavDirection> heldNavDirection(const Input& in, bool readAxes) {
    const float keysX = (in.getKey(Key::RightArrow) ? 1.0f : 0.0f) - (in.getKey(Key::LeftArrow) ? 1.0f : 0.0f);
    const float keysY = (in.getKey(Key::UpArrow) ? 1.0f : 0.0f) - (in.getKey(Key::DownArrow) ? 1.0f : 0.0f);
    // Arrows held both ways cancel to 0, and the axis is then read as if neither were down.
    const float x = keysX != 0 || !readAxes ? keysX : in.deviceAxis("Horizontal");
    const float y = keysY != 0 || !readAxes ? keysY : in.deviceAxis("Vertical");
    if (std::abs(x) < kStickThreshold && std::abs(y) < kStickThreshold) return std::nullopt;
    if (std::abs(x) >= std::abs(y)) return x > 0 ? NavDirection::Right : NavDirection::Left;
    return y > 0 ? NavDirection::Up : NavDirection::Down;
}

std::optional<NavDirection> NavRepeat::update(std::optional<NavDirection> held, float seconds) {
    // A release is a change too: it returns nullopt and resets the state, so the next press steps
    // at once.
    if (held != held_) {
        held_ = held;
        untilNext_ = kFirstRepeatSeconds;
        return held;
    }
    if (!held) return std::nullopt;
    untilNext_ -= seconds;
    if (untilNext_ > 0) return std::nullopt;
    // Added, not assigned, so a late frame does not slow the rate: 0.02 s overdue leaves 0.10 s to
    // the next step.
    untilNext_ += kRepeatSeconds;
    return held;
}

bool navSubmitPressed(const Input& in) { return in.getKeyDown(Key::Return) || in.getButtonDown(kSubmitButton); }

}  // namespace rb
