/*
 * Creates interface objects under a scene or parent and returns references, so callers can adjust
 * what the builders leave at default, such as a text's colour or alignment. Panels, texts and
 * buttons all take their rectangle from place(); a canvas stretches over its whole area instead.
 * dialog() is made of two panels, and button() adds its label through text().
 */
#include "screens/shared/MenuUi.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace menuui {
namespace {

constexpr float kButtonLabelSize = 36;
const rb::Color kButtonColor{0.80f, 0.12f, 0.16f, 1};
const rb::Color kLabelColor{1, 1, 1, 1};

// With both anchors on one point the rectangle does not stretch with its parent, so sizeDelta is
// simply its size.
rb::RectTransform& place(rb::GameObject& o, const Placement& at) {
    auto& rect = o.addComponent<rb::RectTransform>();
    rect.anchorMin = rect.anchorMax = at.anchor;
    rect.anchoredPosition = at.position;
    rect.sizeDelta = at.size;
    return rect;
}

}  // namespace

rb::GameObject& canvas(rb::Scene& scene, const std::string& name) {
    rb::GameObject& o = scene.createObject(name);
    o.addComponent<rb::Canvas>();
    auto& rect = o.addComponent<rb::RectTransform>();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.sizeDelta = {0, 0};
    return o;
}

rb::GameObject& panel(rb::Scene& scene, rb::GameObject& parent, const std::string& name, const Placement& at,
                      rb::Color color) {
    rb::GameObject& o = scene.createObject(name, &parent);
    place(o, at);
    auto& image = o.addComponent<rb::Image>();
    image.color = color;
    // Panels are decoration and let taps through; a caller that wants them caught has to turn this
    // on, as dialog() does for its cover.
    image.raycastTarget = false;
    return o;
}

Dialog dialog(rb::Scene& scene, rb::GameObject& canvas, const std::string& prefix, const Placement& at) {
    const rb::Vec2 kCovering{4000, 4000};  // wider than any screen at any aspect
    const rb::Color kDim{0, 0, 0, 0.6f};
    const rb::Color kPanelColour{0.06f, 0.09f, 0.22f, 1};  // opaque: a panel over another hides it whole
    constexpr float kCornerRadius = 24;
    rb::GameObject& dim = panel(scene, canvas, prefix + "Dim", {{0.5f, 0.5f}, {0, 0}, kCovering}, kDim);
    // panel() switched this off, and the cover's button needs it to receive taps.
    dim.getComponent<rb::Image>()->raycastTarget = true;
    rb::Button& cover = dim.addComponent<rb::Button>();
    cover.navigable = false;  // it answers taps beside the panel; keys have Escape
    rb::GameObject& body = panel(scene, canvas, prefix + "Panel", at, kPanelColour);
    body.getComponent<rb::Image>()->cornerRadius = kCornerRadius;
    body.getComponent<rb::Image>()->card = true;
    return {cover, body};
}

rb::Text& text(rb::Scene& scene, rb::GameObject& parent, const std::string& name, const Placement& at,
               const std::string& content, float fontSize) {
    rb::GameObject& o = scene.createObject(name, &parent);
    place(o, at);
    auto& t = o.addComponent<rb::Text>();
    t.text = content;
    t.fontSize = fontSize;
    return t;
}

// `method` is looked up by name on `target`, so it must equal a name that one of the target's
// components registers. The button's own object carries the image, and the label is a child of the
// same size, centred on it.
rb::Button& button(rb::Scene& scene, rb::GameObject& parent, const std::string& name, const Placement& at,
                   const std::string& label, rb::GameObject& target, const std::string& method) {
    rb::GameObject& o = scene.createObject(name, &parent);
    place(o, at);
    auto& image = o.addComponent<rb::Image>();
    image.color = kButtonColor;
    image.cornerRadius = 12;
    auto& b = o.addComponent<rb::Button>();
    b.bind(target, method);
    rb::Text& t = text(scene, o, name + "Label", {{0.5f, 0.5f}, {0, 0}, at.size}, label, kButtonLabelSize);
    t.color = kLabelColor;
    t.title = true;
    return b;
}

}  // namespace menuui
