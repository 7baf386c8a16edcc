/*
 * Collects raw key, mouse, button and touch changes and presents them to the game as per-frame
 * state. The set functions record held states and latch presses and releases; beginFrame() then
 * derives pointer movement, scroll and the touch list, which the queries read until endFrame()
 * clears the latches and takes the current positions as the base for the next movement. Mouse and
 * touch feed each other: the primary finger drives mouse button 0, and that button yields a touch
 * when no real finger is down.
 */
#include "platform/input/Input.h"

#include <cctype>

namespace rb {
namespace {

// Indexed by the numeric value of Key, so the order must follow the enum; the assertion below
// checks only the count, not the order.
const char* const kKeyNames[] = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W",
    "X", "Y", "Z", "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow", "Space", "Return", "Escape", "Backspace", "Tab", "LeftShift",
    "RightShift", "LeftControl", "RightControl", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11",
    "F12", "PageUp", "PageDown", "Home", "End"};
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == static_cast<std::size_t>(Key::Count));

}  // namespace

std::optional<Key> keyFromName(std::string_view name) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(Key::Count); ++i)
        if (name == kKeyNames[i]) return static_cast<Key>(i);
    return std::nullopt;
}

// The key must be a real one: Key::Count would read past the end of the table.
std::string keyName(Key key) { return kKeyNames[static_cast<std::size_t>(key)]; }

float Input::getAxis(std::string_view name) const {
    // A captured pointer reads 0 here; otherwise 5 pixels to the right give 0.5.
    if (name == "Mouse X") return captured_ ? 0.0f : mouseDelta_.x * kPointerAxisPerPixel;
    if (name == "Mouse Y") return captured_ ? 0.0f : mouseDelta_.y * kPointerAxisPerPixel;
    if (name == "Mouse ScrollWheel") return scrollThisFrame_;
    float v = 0;
    if (auto it = axes_.find(name); it != axes_.end()) v = it->second;
    // Keys count only while the device's value is exactly 0, so a stick held even slightly wins
    // over them. Opposite keys held together cancel out: 1 - 1 = 0.
    if (arrowsFeedAxes_ && v == 0) {
        const AxisKeys& k = axisKeys_;
        if (name == "Horizontal") v = (getKey(k.right) ? 1.0f : 0.0f) - (getKey(k.left) ? 1.0f : 0.0f);
        if (name == "Vertical") v = (getKey(k.up) ? 1.0f : 0.0f) - (getKey(k.down) ? 1.0f : 0.0f);
    }
    return v;
}

float Input::deviceAxis(std::string_view name) const {
    auto it = axes_.find(name);
    return it != axes_.end() ? it->second : 0.0f;
}

bool Input::anyKeyDown() const {
    for (bool p : pressed_)
        if (p) return true;
    return false;
}

bool Input::pointerMoved() const {
    if (mouseDelta_ != Vec2(0, 0)) return true;
    for (const Touch& t : touches_)
        if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved) return true;
    return false;
}

bool Input::getButton(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second;
}

bool Input::getButtonDown(std::string_view name) const {
    auto it = buttonsPressed_.find(name);
    return it != buttonsPressed_.end() && it->second;
}

void Input::setKey(Key k, bool down) {
    const std::size_t i = idx(k);
    // Compared with the held state, so a repeated down event does not count as a new press. A tap
    // that goes down and up between two frames still leaves its press latched, though the key is
    // no longer held.
    if (down && !held_[i]) pressed_[i] = true;
    if (!down && held_[i]) released_[i] = true;
    held_[i] = down;
    // Keys pressed by a replay say nothing about the device in the watcher's hands, so they leave
    // the touch flag alone.
    if (down && !replaying_) playingByTouch_ = false;
}

void Input::setMousePosition(Vec2 pixels) { mouse_ = pixels; }

void Input::setMouseButton(int button, bool down) {
    if (button < 0 || button >= kMouseButtons) return;
    const auto b = static_cast<std::size_t>(button);
    if (down && !mouseHeld_[b]) mousePressed_[b] = true;
    if (!down && mouseHeld_[b]) mouseReleased_[b] = true;
    mouseHeld_[b] = down;
    if (button == 0) {
        if (down && !mouseTouchDown_) {
            mouseTouchBegan_ = true;
            mouseTouchLast_ = mouse_;
            lastMouse_ = mouse_;  // a drag starts where the press lands: no movement on its first step
        }
        if (!down && mouseTouchDown_) mouseTouchEnded_ = true;
        mouseTouchDown_ = down;
    }
}

void Input::setButton(std::string_view name, bool down) {
    // A name seen for the first time starts out as not held, so its first down counts as a press.
    auto& held = buttons_[std::string(name)];
    if (down && !held) buttonsPressed_[std::string(name)] = true;
    held = down;
}

void Input::setTouch(int fingerId, Vec2 position, bool down) {
    if (down) playingByTouch_ = true;
    auto it = rawTouches_.find(fingerId);
    if (it == rawTouches_.end()) {
        // A lift of a finger that is not being tracked creates no touch.
        if (!down) return;
        rawTouches_[fingerId] = RawTouch{position, position, true, true, false};
        // Only a newly landed finger can become primary. When the primary finger lifts, others
        // already down do not take over; the next one to land does.
        if (!primaryFinger_) primaryFinger_ = fingerId;
    } else {
        it->second.position = position;
        // Only marked here, so that beginFrame() can still report the touch as Ended; endFrame()
        // removes it.
        if (!down) it->second.ended = true;
    }
    if (primaryFinger_ != fingerId) return;
    // Position first: setMouseButton() takes the start of the press from it.
    setMousePosition(position);
    setMouseButton(0, down);
    if (!down) primaryFinger_.reset();
}

void Input::capturePointer(int fingerId) {
    // The mouse's stand-in touch is finger 0 when no real finger is down.
    const int primary = primaryFinger_.value_or(0);
    if (fingerId == primary) captured_ = true;
    capturedFingers_.insert(fingerId);
}

void Input::beginFrame() {
    // Movement since the last endFrame(), or since the press if the left button went down in
    // between.
    mouseDelta_ = mouse_ - lastMouse_;
    scrollThisFrame_ = scroll_;
    touches_.clear();
    if (!rawTouches_.empty()) {
        for (auto& [id, t] : rawTouches_) {
            Touch out;
            out.fingerId = id;
            out.position = t.position;
            out.deltaPosition = t.position - t.lastPosition;
            out.phase = t.began ? TouchPhase::Began
                        : t.ended ? TouchPhase::Ended
                        : (out.deltaPosition != Vec2(0, 0)) ? TouchPhase::Moved
                                                            : TouchPhase::Stationary;
            touches_.push_back(out);
        }
        return;
    }
    if (mouseTouchDown_ || mouseTouchBegan_ || mouseTouchEnded_) {
        Touch out;
        out.fingerId = 0;
        out.position = mouse_;
        out.deltaPosition = mouseTouchBegan_ ? Vec2(0, 0) : mouse_ - mouseTouchLast_;
        out.phase = mouseTouchBegan_ ? TouchPhase::Began
                    : (!mouseTouchDown_ && mouseTouchEnded_) ? TouchPhase::Ended
                    : (out.deltaPosition != Vec2(0, 0)) ? TouchPhase::Moved
                                                        : TouchPhase::Stationary;
        touches_.push_back(out);
    }
}

void Input::endFrame() {
    pressed_.fill(false);
    released_.fill(false);
    mousePressed_.fill(false);
    mouseReleased_.fill(false);
    buttonsPressed_.clear();
    lastMouse_ = mouse_;
    scroll_ = 0;
    // Tested at the end of the frame, so the frame in which the button goes up still counts as
    // captured and the release does not move the pointer axes.
    if (!mouseHeld_[0]) captured_ = false;
    mouseTouchLast_ = mouse_;
    mouseTouchBegan_ = false;
    mouseTouchEnded_ = false;
    for (auto it = rawTouches_.begin(); it != rawTouches_.end();) {
        if (it->second.ended) {
            capturedFingers_.erase(it->first);
            // erase() returns the next entry, so the loop must not advance again after it.
            it = rawTouches_.erase(it);
            continue;
        }
        it->second.began = false;
        it->second.lastPosition = it->second.position;
        ++it;
    }
    if (rawTouches_.empty() && !mouseTouchDown_) capturedFingers_.clear();  // the mouse's touch is up
}

}  // namespace rb
