#pragma once
// Where the window goes and how large it may be, as plain arithmetic on screen rectangles, so the
// rules hold whatever the desktop: a window's frame (title bar and borders included) fits the
// display's usable area (less panels and docks); the first window is centred in it; a place is
// remembered by the frame's top-left corner, which is where the window manager puts a window that
// asks for a place, so a window comes back exactly where it was left (the inside's corner would
// put it a title bar lower at every start).
#include <optional>
#include <string>

namespace rb {

struct ScreenPoint {
    int x = 0, y = 0;
    bool operator==(const ScreenPoint&) const = default;
};
struct ScreenSize {
    int width = 0, height = 0;
    bool operator==(const ScreenSize&) const = default;
};
struct ScreenBox {
    int x = 0, y = 0, width = 0, height = 0;
};
// What the window manager adds around the window's inside, in screen coordinates.
struct FrameBorders {
    int top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const FrameBorders&) const = default;
};

// Borders assumed before the window manager has framed the window (a common title bar is up to
// 40 px tall): the first window then fits even on a desktop with large decorations.
inline constexpr FrameBorders kAssumedBorders{40, 4, 4, 4};
inline constexpr ScreenSize kSmallestWindow{320, 240};

// The room for a window's inside on that usable area.
ScreenSize windowRoom(const ScreenBox& usable, const FrameBorders& borders);
// True when a window of this inside size, frame included, fits the usable area.
bool windowFits(ScreenSize inside, const ScreenBox& usable, const FrameBorders& borders);
// `wanted` when it fits, else the largest size of its proportions that does (never below
// kSmallestWindow).
ScreenSize fitWindow(ScreenSize wanted, const ScreenBox& usable, const FrameBorders& borders);
// `wanted` with each side cut to the room the usable area has for it (never below
// kSmallestWindow): what a --window larger than the display gets.
ScreenSize clampWindow(ScreenSize wanted, const ScreenBox& usable, const FrameBorders& borders);
// The warning a clamped --window writes: "--window 1920x1080 is larger than the display's usable
// area; the window is 1598x873".
std::string clampWarning(ScreenSize wanted, ScreenSize got);
// The frame's top-left corner that centres a window of this inside size in the usable area (never
// above or left of it, so the title bar can always be grabbed).
ScreenPoint centredFrame(ScreenSize inside, const ScreenBox& usable, const FrameBorders& borders);
// The frame's top-left corner of a window whose inside is at `inside`: the place to remember.
ScreenPoint frameCorner(ScreenPoint inside, const FrameBorders& borders);
// The frame's corner moved the least that keeps the frame inside the usable area (its top-left
// kept first when it is larger than the area).
ScreenPoint keptInside(ScreenPoint corner, ScreenSize inside, const ScreenBox& usable, const FrameBorders& borders);

}  // namespace rb
