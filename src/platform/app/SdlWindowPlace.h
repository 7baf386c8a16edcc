#pragma once
// The window's place on a real desktop (the rules are WindowPlacement's): the display's usable
// area and the frame's borders as SDL reports them, the first place and size of a window, and
// the room the settings screen may offer window sizes in. Nothing here applies on the offscreen
// driver, which has no desktop.
#include <optional>

#include "platform/app/WindowPlacement.h"

struct SDL_Window;

namespace rb {

struct WindowSettings;

// False on the offscreen driver.
bool onRealDesktop();
// The usable area of the display that holds `near` (else the first display).
ScreenBox usableAreaNear(std::optional<ScreenPoint> near);
ScreenBox usableAreaOf(SDL_Window* window);
// The borders the window manager put around the window; none until it has framed it.
std::optional<FrameBorders> frameBorders(SDL_Window* window);
// Before the window is made: the size fitted to the display (with large borders assumed for a new
// window), and, for a window with no remembered place, the place that centres it.
void placeNewWindow(WindowSettings& ws);
// Puts the window's frame at `corner` (SDL places the inside).
void moveFrameTo(SDL_Window* window, ScreenPoint corner, const FrameBorders& borders);

}  // namespace rb
