/*
 * Maps SDL's keyboard, mouse and touch events to ScriptEvents. translateEvent looks keys up
 * through keyFromScancode and sends mouse points through toDrawablePixels, while finger positions,
 * which are already fractions of the window, are scaled directly. pausesOrResumes judges the raw
 * SDL event on its own and makes no ScriptEvent. Nothing is kept between calls, so a result
 * depends only on the event and the geometry passed in.
 */
#include "platform/app/SdlInput.h"

#include <SDL.h>

namespace rb {

// Letters, digits 1 to 9 and F1 to F12 are mapped by their offset from the start of the run, so
// Key must list each run without gaps and in SDL's order: SDL_SCANCODE_C is two past A and gives
// Key::A plus 2.
std::optional<Key> keyFromScancode(int sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return static_cast<Key>(static_cast<int>(Key::A) + sc - SDL_SCANCODE_A);
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha1) + sc - SDL_SCANCODE_1);
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + sc - SDL_SCANCODE_F1);
    switch (sc) {
        // SDL numbers 0 after 9, so it cannot join the run above that starts at 1.
        case SDL_SCANCODE_0: return Key::Alpha0;
        case SDL_SCANCODE_UP: return Key::UpArrow;
        case SDL_SCANCODE_DOWN: return Key::DownArrow;
        case SDL_SCANCODE_LEFT: return Key::LeftArrow;
        case SDL_SCANCODE_RIGHT: return Key::RightArrow;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return Key::Return;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftControl;
        case SDL_SCANCODE_RCTRL: return Key::RightControl;
        case SDL_SCANCODE_PAGEUP: return Key::PageUp;
        case SDL_SCANCODE_PAGEDOWN: return Key::PageDown;
        case SDL_SCANCODE_HOME: return Key::Home;
        case SDL_SCANCODE_END: return Key::End;
        default: return std::nullopt;
    }
}

Vec2 toDrawablePixels(Vec2 p, const WindowGeometry& g) {
    // The window size is raised to at least 1 so that an empty one cannot divide by zero. With a
    // 1280x720 window and a 2560x1440 drawable, k is 2 and the point (100, 50) becomes (200,
    // 1340).
    const Vec2 k = g.drawableSize / glm::max(g.windowSize, Vec2(1));
    return {p.x * k.x, g.drawableSize.y - p.y * k.y};
}

bool pausesOrResumes(const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_MOUSEBUTTONUP: return ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT;
        case SDL_FINGERUP: return true;
        case SDL_KEYDOWN: {
            const SDL_Scancode k = ev.key.keysym.scancode;
            // A held key sends further SDL_KEYDOWN events; counting those would flip the pause
            // over and over.
            return !ev.key.repeat && (k == SDL_SCANCODE_SPACE || k == SDL_SCANCODE_RETURN || k == SDL_SCANCODE_ESCAPE);
        }
        default: return false;
    }
}

std::vector<ScriptEvent> translateEvent(const SDL_Event& ev, const WindowGeometry& g) {
    std::vector<ScriptEvent> out;
    ScriptEvent e;
    switch (ev.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeats are dropped, so a held key gives one Down and later one Up.
            if (ev.key.repeat) break;
            const auto key = keyFromScancode(ev.key.keysym.scancode);
            if (!key) break;
            e.kind = ScriptEvent::Kind::Key;
            e.key = *key;
            e.phase = ev.type == SDL_KEYDOWN ? ScriptEvent::Phase::Down : ScriptEvent::Phase::Up;
            out.push_back(e);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touch screens also send mouse events; the finger events carry those.
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
            e.kind = ScriptEvent::Kind::Pointer;
            e.phase = ev.type == SDL_MOUSEBUTTONDOWN ? ScriptEvent::Phase::Down : ScriptEvent::Phase::Up;
            e.position = toDrawablePixels({static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)}, g);
            out.push_back(e);
            break;
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
            e.kind = ScriptEvent::Kind::Pointer;
            e.phase = ScriptEvent::Phase::Move;
            e.position = toDrawablePixels({static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)}, g);
            out.push_back(e);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            e.kind = ScriptEvent::Kind::Touch;
            e.phase = ev.type == SDL_FINGERDOWN ? ScriptEvent::Phase::Down
                      : ev.type == SDL_FINGERUP ? ScriptEvent::Phase::Up
                                                : ScriptEvent::Phase::Move;
            // SDL's finger ids are 64 bits wide; the low 31 bits give a non-negative int that
            // stays the same through a finger's down, moves and up.
            e.finger = static_cast<int>(ev.tfinger.fingerId & 0x7fffffff);
            // The y axis is flipped here too: 0.25 down a drawable 720 pixels high becomes 540.
            e.position = {ev.tfinger.x * g.drawableSize.x, (1.0f - ev.tfinger.y) * g.drawableSize.y};
            out.push_back(e);
            break;
        default: break;
    }
    return out;
}

}  // namespace rb
