#pragma once
// What the player does, as the game reads it: keys held and pressed this frame, the mouse, touches,
// the pointer and scroll axes, and the named virtual axes and buttons that on-screen controls and
// devices feed. Everything can be injected (devices, input scripts, tests). The mouse's left
// button doubles as a single touch when the device reports no real touches; the other way round,
// the first finger down on a touch screen is the primary pointer (mouse button 0 and position).
#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace rb {

enum class Key {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    Space, Return, Escape, Backspace, Tab, LeftShift, RightShift, LeftControl, RightControl,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    PageUp, PageDown, Home, End,
    Count
};

// Key by its script name ("A", "UpArrow", "Space", "F11"); nullopt for an unknown name.
std::optional<Key> keyFromName(std::string_view name);
std::string keyName(Key key);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0, 0};       // pixels, origin bottom-left
    Vec2 deltaPosition{0, 0};  // movement since the last frame, pixels
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // Queries, as the game asks them.
    bool getKey(Key k) const { return held_[idx(k)]; }
    bool getKeyDown(Key k) const { return pressed_[idx(k)]; }
    bool getKeyUp(Key k) const { return released_[idx(k)]; }
    bool getMouseButton(int b) const { return b >= 0 && b < kMouseButtons && mouseHeld_[b]; }
    bool getMouseButtonDown(int b) const { return b >= 0 && b < kMouseButtons && mousePressed_[b]; }
    bool getMouseButtonUp(int b) const { return b >= 0 && b < kMouseButtons && mouseReleased_[b]; }
    Vec2 mousePosition() const { return mouse_; }
    // "Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel" and any other named axis.
    float getAxis(std::string_view name) const;
    // A named axis as a device or control set it, without the keys that also feed it.
    float deviceAxis(std::string_view name) const;
    // Some key went down this frame.
    bool anyKeyDown() const;
    // The mouse moved, or a finger landed or moved, this frame.
    bool pointerMoved() const;
    bool getButton(std::string_view name) const;
    bool getButtonDown(std::string_view name) const;
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& getTouch(int i) const { return touches_.at(static_cast<std::size_t>(i)); }
    const std::vector<Touch>& touches() const { return touches_; }

    // Injection.
    void setKey(Key k, bool down);
    void setMousePosition(Vec2 pixels);
    void setMouseButton(int button, bool down);
    void addScroll(float delta) { scroll_ += delta; }
    void setAxis(std::string_view name, float value) { axes_[std::string(name)] = value; }
    void setButton(std::string_view name, bool down);
    // Real touches from the device, replacing the mouse's stand-in touch while any are down.
    void setTouch(int fingerId, Vec2 position, bool down);
    // True from a real touch until the next key press: the player plays by touch (a phone), so
    // captions naming keys mean nothing to them.
    bool playingByTouch() const { return playingByTouch_; }
    // While a watched replay presses the keys: they are the fighter's, not the watcher's, and
    // tell nothing of the watcher's device (the captions, the focus ring).
    void setReplaying(bool on) { replaying_ = on; }
    bool replaying() const { return replaying_; }

    // Called by the engine once the frame has run: clears what lasts one frame only and builds
    // the touch list for the next one.
    void endFrame();
    // Called before the frame: turns this frame's raw changes into touch phases and pointer axes.
    void beginFrame();

    // The UI took a finger's press (it began on a button, a held button, a stick, or something
    // drawn over the interface): until its release touchCaptured() tells so, and for the primary
    // pointer the pointer axes read 0, so a press on a control never drags the camera or the scene.
    void capturePointer(int fingerId);
    bool pointerCaptured() const { return captured_; }
    bool touchCaptured(int fingerId) const { return capturedFingers_.contains(fingerId); }
    // Pointer axis units per pixel of movement ("Mouse X", "Mouse Y"), like a desktop mouse axis.
    static constexpr float kPointerAxisPerPixel = 0.1f;

    // Arrow keys also feed "Horizontal" and "Vertical" on the desktop.
    void setArrowKeysFeedAxes(bool on) { arrowsFeedAxes_ = on; }
    // The keys that feed them, the arrows unless the player bound others to the bout's moves.
    struct AxisKeys {
        Key left = Key::LeftArrow, right = Key::RightArrow, up = Key::UpArrow, down = Key::DownArrow;
    };
    void setAxisKeys(const AxisKeys& keys) { axisKeys_ = keys; }

private:
    static constexpr int kMouseButtons = 3;
    static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
    static std::size_t idx(Key k) { return static_cast<std::size_t>(k); }
    struct RawTouch {
        Vec2 position;
        Vec2 lastPosition;
        bool down;
        bool began;
        bool ended;
    };

    std::array<bool, kKeys> held_{}, pressed_{}, released_{};
    std::array<bool, kMouseButtons> mouseHeld_{}, mousePressed_{}, mouseReleased_{};
    Vec2 mouse_{0, 0}, lastMouse_{0, 0}, mouseDelta_{0, 0};
    float scroll_ = 0, scrollThisFrame_ = 0;
    std::map<std::string, float, std::less<>> axes_;
    std::map<std::string, bool, std::less<>> buttons_, buttonsPressed_;
    std::map<int, RawTouch> rawTouches_;
    bool playingByTouch_ = false;
    bool replaying_ = false;
    bool mouseTouchDown_ = false, mouseTouchBegan_ = false, mouseTouchEnded_ = false;
    Vec2 mouseTouchLast_{0, 0};
    std::vector<Touch> touches_;
    std::optional<int> primaryFinger_;  // the finger that stands in for the mouse
    bool captured_ = false;
    std::set<int> capturedFingers_;
    bool arrowsFeedAxes_ = true;
    AxisKeys axisKeys_;
};

}  // namespace rb
