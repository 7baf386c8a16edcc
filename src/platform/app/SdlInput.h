#pragma once
// Turns SDL's device events into the game's input events (the same ones input scripts hold), so
// that a live game can be recorded and replayed exactly. Screen positions come out in drawable
// pixels with the origin at the bottom-left.
#include <optional>
#include <vector>

#include "platform/app/InputScript.h"

union SDL_Event;

namespace rb {

// The game's key for an SDL scancode, if the game has one.
std::optional<Key> keyFromScancode(int scancode);

struct WindowGeometry {
    Vec2 windowSize{1280, 720};   // screen coordinates
    Vec2 drawableSize{1280, 720}; // pixels
};

// Window coordinates (origin top-left) to drawable pixels (origin bottom-left).
Vec2 toDrawablePixels(Vec2 windowPoint, const WindowGeometry& g);

// The input events of one SDL event (none for events the game does not read). Touch positions in
// SDL are normalised to the window.
std::vector<ScriptEvent> translateEvent(const SDL_Event& event, const WindowGeometry& g);

// A watcher's press that pauses or resumes a watched replay: a tap or a click (its release) anywhere,
// Space, Enter or Escape. A finger's tap counts once (SDL's mouse copy of it is not counted).
bool pausesOrResumes(const SDL_Event& event);

}  // namespace rb
