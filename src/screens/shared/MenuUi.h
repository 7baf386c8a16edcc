#pragma once
// Small builders for the interface pieces the menu scenes share: a canvas, a panel, a text and a
// button with a label, laid out in reference pixels.
#include <string>

#include "platform/core/Math.h"
#include "platform/ui/Widgets.h"

namespace rb {
class GameObject;
class Scene;
}  // namespace rb

namespace menuui {

struct Placement {
    rb::Vec2 anchor{0.5f, 0.5f};  // the same point for both anchors
    rb::Vec2 position{0, 0};      // reference pixels from the anchor
    rb::Vec2 size{100, 100};
};

rb::GameObject& canvas(rb::Scene& scene, const std::string& name);
rb::GameObject& panel(rb::Scene& scene, rb::GameObject& parent, const std::string& name, const Placement& at,
                      rb::Color color);
rb::Text& text(rb::Scene& scene, rb::GameObject& parent, const std::string& name, const Placement& at,
               const std::string& content, float fontSize);
// A dialog over the screen: a dimmed cover named `prefix` + "Dim" that takes every tap that misses
// the panel (a button; bind it to answer such taps), and the rounded panel `prefix` + "Panel"
// placed `at`, which it returns.
struct Dialog {
    rb::Button& cover;
    rb::GameObject& panel;
};
Dialog dialog(rb::Scene& scene, rb::GameObject& canvas, const std::string& prefix, const Placement& at);
// A button named `name` that calls `method` on `target` when clicked.
rb::Button& button(rb::Scene& scene, rb::GameObject& parent, const std::string& name, const Placement& at,
                   const std::string& label, rb::GameObject& target, const std::string& method);

}  // namespace menuui
