#pragma once
// Routes the pointer to the interface, once a frame before physics: a press on a button selects
// it; a click fires on release over the same button; a press elsewhere clears the selection.
// Hold buttons and the joystick feed the virtual buttons and axes of the input layer. A press on
// what an engine system draws over the interface (a banner, an interstitial) reaches none of it,
// and every press the interface takes is captured, so the scene under it ignores that finger.
#include <map>

#include "platform/core/Engine.h"
#include "platform/ui/Widgets.h"

namespace rb {

class UiSystem : public EngineSystem {
public:
    void routeInput(Scene& scene) override;
    void sceneUnloading(Scene&) override;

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
    // A tap could reach the control now: it is interactive and a press on its centre reaches it
    // (a dialog's cover or the loading panel over it hides it).
    bool reachable(Scene& scene, const Component& control) const;

private:
    template <class T>
    T* topmostAt(Scene& scene, Vec2 point) const;

    GameObject* selected_ = nullptr;
    std::map<int, Button*> pressedButtons_;  // by finger
    std::map<int, HoldButton*> heldButtons_;
    std::map<int, Joystick*> sticks_;
};

// Interactive: its object is active, its canvas enabled, the component enabled, and its image
// (where it has one) shown.
bool isInteractive(const Component& c);

}  // namespace rb
