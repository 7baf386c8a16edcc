#pragma once
// The on-screen interface as the game sees it: canvases, rectangles laid out against a reference
// resolution, images with a horizontal fill, texts, buttons bound to methods by name, and the
// on-screen controls (a joystick for the virtual axes, hold buttons for the virtual buttons).
// The renderer draws these; UiSystem routes the pointer to them.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace rb {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
};

// A screen rectangle in pixels, origin bottom-left.
struct Rect {
    Vec2 min{0, 0};
    Vec2 max{0, 0};
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    Vec2 size() const { return max - min; }
};

// Root of a piece of interface. Sizes below it are in reference pixels, scaled to the screen so
// that the layout keeps its proportions at any window size, never so far that the reference
// resolution would not fit in the screen's safe area: a layout that fits it fits every shape.
class Canvas : public Component {
public:
    Vec2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f;  // 0 follows the width, 1 the height (while it fits)
    int sortingOrder = 0;
    // False: laid out and answering as ever, but not drawn (a watched replay's controls, which
    // the replay's input still reaches as the player's did).
    bool drawn = true;
    float scaleFactor(Vec2 screen) const;
};

// The part of a screen of `screen` pixels that controls keep inside, clear of the safe insets of
// the engine (of the component's scene).
Rect safeArea(const Component& c, Vec2 screen);
Rect safeArea(const Engine& engine, Vec2 screen);

// A control's touch target: its rectangle grown about its middle to at least kMinTargetPoints a
// side (`pixelsPerPoint` pixels each), so a finger finds it even where it is drawn smaller.
inline constexpr float kMinTargetPoints = 44;
Rect touchTarget(const Rect& drawn, float pixelsPerPoint);

// Where an interface element sits: anchors (0..1) in its parent's rectangle, an offset of its
// pivot from the anchor point and a size, both in reference pixels.
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    Rect screenRect(Vec2 screen) const;
    Canvas* canvas() const;
};

class Image : public Component {
public:
    // A card: a panel that holds a screen's information and controls (a dialog, the result); no
    // other control may lie over it.
    bool card = false;
    Color color;
    std::string sprite;        // name of a picture in assets/ui, or empty for a plain colour
    float fillAmount = 1.0f;   // horizontal fill from the left
    bool raycastTarget = true;
    float cornerRadius = 0;    // reference pixels
    float outlineWidth = 0;    // reference pixels; above 0 only a ring of this width is drawn
};

class Text : public Component {
public:
    enum class Align { Left, Center, Right };
    std::string text;
    float fontSize = 32;       // reference pixels
    Color color;
    Align align = Align::Center;
    bool title = false;        // title face (display font) or body face
};

class Button : public Component {
public:
    struct Binding {
        GameObject* target;
        std::string method;
    };
    bool interactable = true;
    std::vector<Binding> onClick;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.8f, 0.8f, 0.8f, 1};
    Color disabledColor{0.6f, 0.6f, 0.6f, 0.5f};
    bool pressed = false;      // held down by the pointer now (for the look)
    // Keys and pads can move the focus to it (a dialog's cover, the loading panel and the fight's
    // own controls cannot); the screen's focus starts on the first reachable one marked
    // defaultFocus, else on the first reachable one in hierarchy order.
    bool navigable = true;
    bool defaultFocus = false;

    void bind(GameObject& target, std::string method) { onClick.push_back({&target, std::move(method)}); }
    // Fires the bound methods, as a click does.
    void click();

    // It joins the interface's controls when it wakes and leaves them when it ends.
    void awake() override;
    void onDestroy() override;
};

// Marks an element that the frame counter and the notices drawn over the interface must leave in
// view, as they leave the controls (the campaign map's electoral bar and its line of news). Its
// place counts while its parent shows, the element itself shown or not, so that a line that comes
// and goes never lands on a notice.
class KeepClear : public Component {};

// A hold button that feeds a virtual button ("fist", "kick", "block") while a pointer holds it.
class HoldButton : public Component {
public:
    std::string virtualButton;
    bool held = false;

    void awake() override;
    void onDestroy() override;
};

// A stick that feeds the virtual axes "Horizontal" and "Vertical" from a pointer dragged on it.
class Joystick : public Component {
public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    Vec2 value{0, 0};  // -1..1 each
    bool held = false;  // a finger or the pointer is on it

    void awake() override;
    void onDestroy() override;
};

}  // namespace rb
