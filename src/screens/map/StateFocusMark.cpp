/*
 * Draws a name tag over the map state that has the key focus. start() builds a canvas of its own
 * with the pill, its ring and the text, all hidden at first. Each late update asks the picker for
 * the focused state's centre, projects it through the map camera and either hides the pill or has
 * place() move and relabel it.
 */
#include "screens/map/StateFocusMark.h"

#include "data/StateNames.h"
#include "screens/map/TouchHandlerStateSelect.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"

namespace {

constexpr int kOverTheLabels = -1;  // as the states' names; created after them, so drawn over them
const rb::Color kPillColour{0.06f, 0.09f, 0.22f, 0.94f};  // the menus' dialog panels
const rb::Color kGold{1, 0.82f, 0.2f, 1};

rb::RectTransform& rectOf(rb::GameObject& o, rb::Vec2 anchorMin, rb::Vec2 anchorMax) {
    auto& r = o.addComponent<rb::RectTransform>();
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    return r;
}

}  // namespace

void StateFocusMark::start() { build(); }

void StateFocusMark::build() {
    rb::Scene& scene = gameObject().scene();
    rb::GameObject& root = scene.createObject("StateFocusCanvas");
    canvas_ = &root.addComponent<rb::Canvas>();
    canvas_->sortingOrder = kOverTheLabels;
    root.addComponent<rb::RectTransform>();
    pill_ = &scene.createObject("StateFocus", &root);
    // Both anchors sit at the canvas's lower left corner, so the anchored position is simply the
    // screen point divided by the canvas scale, plus the lift.
    pillRect_ = &rectOf(*pill_, {0, 0}, {0, 0});
    auto& back = pill_->addComponent<rb::Image>();
    back.color = kPillColour;
    back.cornerRadius = kPillHeight * 0.5f;
    back.raycastTarget = false;
    rb::GameObject& ring = scene.createObject("StateFocusRing", pill_);
    // Anchored to all four corners with no size of its own, the ring follows the pill's width.
    ringRect_ = &rectOf(ring, {0, 0}, {1, 1});
    auto& gold = ring.addComponent<rb::Image>();
    gold.color = kGold;
    gold.cornerRadius = kPillHeight * 0.5f;
    gold.outlineWidth = kRingWidth;
    gold.raycastTarget = false;
    rb::GameObject& label = scene.createObject("StateFocusName", pill_);
    rectOf(label, {0, 0}, {1, 1});
    name_ = &label.addComponent<rb::Text>();
    name_->fontSize = kNameSize;
    name_->title = true;
    pill_->setActive(false);
}

void StateFocusMark::lateUpdate() {
    if (!pill_ || !picker) return;
    const auto* ui = engine().system<rb::UiSystem>();
    const std::optional<rb::Vec3> centre = picker->stateCentre(picker->focusedState());
    rb::GameObject* cameraObject = gameObject().scene().find(cameraName);
    const rb::Camera* camera = cameraObject ? cameraObject->getComponent<rb::Camera>() : nullptr;
    bool show = ui && ui->focusVisible() && centre && camera;
    rb::Vec3 at{0};
    const rb::Vec2 screen = engine().screenSize();
    if (show) {
        at = camera->worldToScreenPoint(*centre, screen);
        // A point behind the camera can still project to coordinates inside the screen, so depth
        // is tested as well as the four edges.
        show = at.z > 0 && at.x >= 0 && at.y >= 0 && at.x <= screen.x && at.y <= screen.y;
    }
    pill_->setActive(show);
    if (show) place({at.x, at.y}, canvas_->scaleFactor(screen), std::string(rbdata::properStateName(picker->focusedState())));
}

void StateFocusMark::place(rb::Vec2 centre, float scale, const std::string& name) {
    // Above the centre, as a tag over the state: the state itself keeps showing its colour (the
    // map that comes back after a bout has the focus on the state just fought for).
    const rb::Vec2 at = centre / scale + rb::Vec2(0, kPillHeight * 0.5f + kLift);
    // An estimate from the letter count, not a measurement: "Ohio" takes 4 * 26 * 0.46 + 44, about
    // 92 reference pixels.
    const float width = static_cast<float>(name.size()) * kNameSize * kTitleEm + 2 * kPillPadding;
    // At scale 1.5 a centre of (960, 540) becomes (640, 360), and the pill is placed at (640,
    // 390).
    pillRect_->anchoredPosition = at;
    pillRect_->sizeDelta = {width, kPillHeight};
    ringRect_->sizeDelta = {0, 0};
    name_->text = name;
}

bool StateFocusMark::shown() const { return pill_ && pill_->activeSelf(); }

std::string StateFocusMark::shownName() const { return name_ ? name_->text : std::string(); }
