/*
 * Turns successive pad snapshots into input events and on-screen button calls by comparing each
 * snapshot with the last. update folds stick and d-pad into two axis values through axis, emits
 * what differs, then stores the snapshot, so it must see them in order. The first one is compared
 * with a pad at rest.
 */
#include "platform/app/GamepadMapping.h"

#include <cmath>

#include "platform/input/StickSteps.h"
#include "platform/ui/UiFocus.h"

namespace rb {

float GamepadMapping::axis(float stick, bool negative, bool positive) {
    // One d-pad direction alone overrides the stick; with both or neither held, the stick decides.
    if (negative != positive) return positive ? 1.0f : -1.0f;
    if (std::abs(stick) < kDeadZone) return 0;
    // Rescale past the dead zone so that a light push starts from zero, not from a jump.
    const float v = (std::abs(stick) - kDeadZone) / (1.0f - kDeadZone);
    // With the dead zone at 0.25, a stick at -0.625 gives v = 0.5 and hands -0.5 to stickStep.
    return stickStep(std::copysign(std::fmin(v, 1.0f), stick));
}

GamepadMapping::Output GamepadMapping::update(const PadState& pad) {
    Output out;
    const float x = axis(pad.stickX, pad.dpadLeft, pad.dpadRight);
    const float y = axis(pad.stickY, pad.dpadDown, pad.dpadUp);
    auto axisEvent = [&](const char* name, float v) {
        ScriptEvent e;
        e.kind = ScriptEvent::Kind::Axis;
        e.name = name;
        e.value = v;
        out.events.push_back(e);
    };
    if (x != lastX_) axisEvent("Horizontal", x);
    if (y != lastY_) axisEvent("Vertical", y);
    auto buttonEvent = [&](const char* name, bool now, bool before) {
        if (now == before) return;
        ScriptEvent e;
        e.kind = ScriptEvent::Kind::Button;
        e.name = name;
        e.phase = now ? ScriptEvent::Phase::Down : ScriptEvent::Phase::Up;
        out.events.push_back(e);
    };
    buttonEvent("fist", pad.south, last_.south);
    buttonEvent(kSubmitButton, pad.south, last_.south);  // presses the menus' focus
    buttonEvent("kick", pad.east, last_.east);
    buttonEvent("block", pad.west, last_.west);
    if (pad.north && !last_.north) out.calls.push_back({kSpellMethod});
    if (pad.start && !last_.start) out.calls.push_back({kHideControlsMethod, kPauseMethod, kResumeMethod});
    if (pad.back != last_.back) {
        ScriptEvent e;
        e.kind = ScriptEvent::Kind::Key;
        e.key = Key::Escape;
        e.phase = pad.back ? ScriptEvent::Phase::Down : ScriptEvent::Phase::Up;
        out.events.push_back(e);
    }
    // Stored only after the comparisons above; any sooner and no change would show.
    lastX_ = x;
    lastY_ = y;
    last_ = pad;
    return out;
}

}  // namespace rb
