#pragma once
// Moving a focus by keys and pads: which of a set of screen points lies next in a direction, and
// the arrow keys, d-pad and left stick read as steps with the repeat a held key gives. The
// interface moves its button focus with these (UiSystem); the campaign map moves its state focus
// with the same steps and the same rule.
#include <optional>
#include <span>

#include "platform/core/Math.h"

namespace rb {

class Input;

enum class NavDirection { Left, Right, Up, Down };

// The unit vector of a direction on the screen (+y up).
Vec2 navVector(NavDirection d);

// Half the opening of a focus step's cone: the four directions' cones tile the screen, so every
// other control lies in one direction (one on a diagonal in both).
inline constexpr float kFocusConeDegrees = 45;
// How much a point's offset across the direction counts against it, beside its distance along the
// direction: of two points in the cone, one in line wins over a nearer one half a row aside.
inline constexpr float kAcrossWeight = 2;

// The index of the point nearest to `from` in direction `d` among those whose direction from it
// lies within `coneDegrees` of `d` (half the cone's opening), nearness being the distance along
// `d` plus kAcrossWeight times the distance across it; nullopt when no point lies in the cone. A
// point at `from` itself lies in no direction.
std::optional<std::size_t> nearestInDirection(Vec2 from, std::span<const Vec2> points, NavDirection d,
                                              float coneDegrees);

// The direction held now: the arrow keys, else the d-pad or the left stick as the pad feeds the
// axes "Horizontal" and "Vertical", past kStickThreshold; the stronger axis wins a diagonal.
std::optional<NavDirection> heldNavDirection(const Input& in, bool readAxes = true);
inline constexpr float kStickThreshold = 0.5f;  // of the axis past the pad's own dead zone

// A held direction turned into steps: one at the press, then after kFirstRepeatSeconds one every
// kRepeatSeconds while it is held; a change of direction starts again.
class NavRepeat {
public:
    static constexpr float kFirstRepeatSeconds = 0.4f;
    static constexpr float kRepeatSeconds = 0.12f;
    std::optional<NavDirection> update(std::optional<NavDirection> held, float seconds);

private:
    std::optional<NavDirection> held_;
    float untilNext_ = 0;
};

// Whether a focus press came this frame: Enter, or the pad's south button (the virtual button
// kSubmitButton).
bool navSubmitPressed(const Input& in);
inline constexpr const char* kSubmitButton = "submit";

}  // namespace rb
