#pragma once
// Routes the pointer to the interface, once a frame before physics: a press on a button selects
// it; a click fires on release over the same button; a press elsewhere clears the selection.
// Hold buttons and the joystick feed the virtual buttons and axes of the input layer. A press on
// what an engine system draws over the interface (a banner, an interstitial) reaches none of it,
// and every press the interface takes is captured, so the scene under it ignores that finger.
//
// Keys and pads move a focus between the buttons a tap could reach now (UiFocus): the arrows, the
// d-pad or the left stick step it to the nearest button in that direction, and Enter or the pad's
// south button presses it. A dialog that covers the focus takes it, and closing it gives it back.
// The focus is shown as a ring while the player uses keys or a pad; a pointer move hides it until
// the next key. A screen without buttons to focus (the campaign map) reads the same steps and
// presses from navigation() and moves a focus of its own.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <optional>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/UiFocus.h"
#include "platform/ui/Widgets.h"

namespace rb {

class UiSystem : public EngineSystem {
public:
    // This frame's focus steps and presses from keys and pads.
    struct Navigation {
        std::optional<NavDirection> step;
        bool submit = false;
        bool takenByButtons = false;  // the interface's button focus used them
        bool revealed = false;        // they made a hidden focus visible: a step then only shows it
    };

    void routeInput(Scene& scene) override;
    void endFrame(Scene& scene) override;
    void sceneUnloading(Scene&) override;

    const Navigation& navigation() const { return nav_; }
    // The focus is shown: the player moved it by keys or pad, or has not pointed since.
    bool focusVisible() const { return focusVisible_; }
    // The focused button, live and reachable, or null.
    Button* focused() const { return ring_ ? ring_ : nullptr; }
    // The button to draw the focus ring round this frame, or null.
    const Button* focusRing() const { return focusVisible_ ? ring_ : nullptr; }
    // Moves the focus to `b` (a screen's own choice, such as the way forward once it is offered).
    void setFocus(Button* b);
    // While a screen waits for a key to bind, keys neither move nor press the focus, and key
    // shortcuts stand still; takes effect from the next frame and is cleared with the scene.
    void captureKeys(bool on) { captureKeys_ = on; }
    // Keys are held back this frame: one is being bound, or a full-screen card takes them.
    bool keysCaptured() const { return keysCaptured_; }

    // The selected element of the interface, or null.
    GameObject* selected() const { return selected_; }
    void setSelected(GameObject* o) { selected_ = o; }
    // The element a press at the screen point reaches now (a button before a hold button before a
    // joystick, each the topmost of its kind), or null: what covers a control hides it, and so
    // does a banner or card drawn over the whole interface.
    const Component* pressTargetAt(Scene& scene, Vec2 point) const;
    // Clicks the named button as a pointer would (input scripts); false if none is found or it
    // cannot be reached.
    bool clickByName(Scene& scene, std::string_view objectName);

    // What the pointer and fingers did to the game through the interface, for a bout's replay:
    // the virtual buttons and axes that held buttons and sticks set, and the buttons a release
    // clicked (by object name). Told as it happens, within the step.
    struct PointerEffects {
        std::function<void(std::string_view axis, float value)> axis;
        std::function<void(std::string_view button, bool down)> button;
        std::function<void(std::string_view object)> press;
    };
    void setPointerEffects(PointerEffects effects) { effects_ = std::move(effects); }
    // A replay's press: the named button is clicked where the pointer's release would have
    // clicked it, at the start of the next step's pointer routing.
    void queuePress(std::string name) { queuedPresses_.push_back(std::move(name)); }
    // A tap could reach the control now: it is interactive and a press on its centre reaches it
    // (a dialog's cover or the loading panel over it hides it).
    bool reachable(Scene& scene, const Component& control) const;

    // The interface's controls: each joins when it wakes and leaves when it ends (Widgets), so
    // that routing a press or the focus never walks the scene.
    void add(Button& b) { join(buttons_, b); }
    void add(HoldButton& h) { join(holdButtons_, h); }
    void add(Joystick& j) { join(joysticks_, j); }
    void remove(const Button& b);
    void remove(const HoldButton& h);
    void remove(const Joystick& j);

private:
    template <class T>
    void join(std::vector<T*>& list, T& control) {
        if (std::find(list.begin(), list.end(), &control) == list.end()) list.push_back(&control);
        sortedVersion_.reset();
    }
    // The controls of a kind, in the scene's hierarchy order (sorted again after it changed).
    template <class T>
    const std::vector<T*>& controls(const Scene& scene) const;
    void sortControls(const Scene& scene) const;
    template <class T>
    T* topmostAt(Scene& scene, Vec2 point) const;
    template <class T>
    T* topmostAt(Scene& scene, Vec2 point, bool byTarget) const;
    void routePointer(Scene& scene);
    void routeFocus(Scene& scene);
    // The navigable, interactive buttons of the scene, in hierarchy order.
    std::vector<Button*> focusableButtons(const Scene& scene) const;
    bool live(const Button* b, const std::vector<Button*>& buttons) const;
    // Keeps the focus on a reachable button: a covered one gives way to what covers it and comes
    // back when that closes; one that is gone gives way to the screen's default.
    void settleFocus(Scene& scene, const std::vector<Button*>& buttons);
    Button* defaultFocus(Scene& scene, const std::vector<Button*>& buttons) const;
    void moveFocus(Scene& scene, const std::vector<Button*>& buttons, NavDirection d);

    Navigation nav_;
    NavRepeat repeat_;
    Button* focus_ = nullptr;     // may be covered for now; compared with live buttons before use
    Button* previous_ = nullptr;  // the focus a dialog took, to come back to
    Button* ring_ = nullptr;      // live and reachable at the end of the frame
    bool focusVisible_ = true;
    bool captureKeys_ = false;
    bool keysCaptured_ = false;
    GameObject* selected_ = nullptr;
    void firePress(Button& b);
    void setButtonFor(Input& in, const std::string& name, bool down);
    void setAxisFor(Input& in, const std::string& name, float value);
    PointerEffects effects_;
    std::vector<std::string> queuedPresses_;
    std::map<int, Button*> pressedButtons_;  // by finger
    std::map<int, HoldButton*> heldButtons_;
    std::map<int, Joystick*> sticks_;
    mutable std::vector<Button*> buttons_;
    mutable std::vector<HoldButton*> holdButtons_;
    mutable std::vector<Joystick*> joysticks_;
    mutable std::optional<unsigned> sortedVersion_;  // the scene's hierarchy version they were sorted at
};

// Interactive: its object is active, its canvas enabled, the component enabled, and its image
// (where it has one) shown.
bool isInteractive(const Component& c);

// Where a press reaches the control laid out by `rt`: its touch target on the engine's screen.
Rect controlTarget(const Engine& engine, const RectTransform& rt);

}  // namespace rb
