#pragma once
// The gamepad as the game reads it: the left stick and the d-pad feed "Horizontal" and
// "Vertical" (which also step the menus' focus); south, east and west face buttons feed "fist",
// "kick" and "block", and south "submit" too (it presses the focus in the menus); the north one
// casts the spell and start pauses, both by clicking the on-screen button bound to that call while
// it is shown; back is the Escape key (close what is open, else go back), on every screen. The mapping turns pad states into input events only when something changed.
#include <optional>
#include <string>
#include <vector>

#include "platform/app/InputScript.h"

namespace rb {

struct PadState {
    float stickX = 0, stickY = 0;  // -1..1, +y up
    bool dpadLeft = false, dpadRight = false, dpadUp = false, dpadDown = false;
    bool south = false, east = false, west = false, north = false, start = false, back = false;
};

// Calls bound to on-screen buttons that pad buttons stand in for.
inline constexpr const char* kSpellMethod = "fireSpell";
inline constexpr const char* kPauseMethod = "pauseGame";
inline constexpr const char* kResumeMethod = "unPauseGame";
inline constexpr const char* kHideControlsMethod = "hideControls";  // the controls card, when shown

class GamepadMapping {
public:
    static constexpr float kDeadZone = 0.25f;
    struct Output {
        std::vector<ScriptEvent> events;  // axes and virtual buttons
        // Presses of call buttons: for each, the calls to try in order; only the first whose button
        // is shown is clicked (start pauses or resumes, never both).
        std::vector<std::vector<std::string>> calls;
    };
    Output update(const PadState& pad);

private:
    static float axis(float stick, bool negative, bool positive);
    PadState last_;
    float lastX_ = 0, lastY_ = 0;
};

}  // namespace rb
