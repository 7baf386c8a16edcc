/*
 * Puts names on the map's states and hides those that would collide. start() loads the labels,
 * sorts them by the size of their state and builds one hidden object per label. Each late update
 * projects the label points, has the layout functions pick which names fit, and moves and relabels
 * those. The order of the label list is the priority, so it must stay sorted.
 */
#include "screens/map/StateLabels.h"

#include <algorithm>
#include <limits>

#include "screens/map/StateLabelLayout.h"
#include "platform/assets/ModelLabels.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"

namespace {

constexpr int kBelowTheMenus = -1;           // canvas order: the map's own canvas draws over it
const rb::Vec2 kShadowOffset{1.5f, -1.5f};   // reference pixels, down and right

rb::RectTransform& placeAt(rb::GameObject& o, rb::Vec2 position) {
    auto& rect = o.addComponent<rb::RectTransform>();
    rect.anchorMin = rect.anchorMax = {0, 0};
    rect.anchoredPosition = position;
    return rect;
}

// The text is stretched over its parent with a fixed offset, so show() only has to resize the
// parent for both the shadow and the name.
rb::Text& addText(rb::Scene& scene, rb::GameObject& parent, const std::string& name, rb::Vec2 offset, rb::Color c) {
    rb::GameObject& o = scene.createObject(name, &parent);
    auto& rect = o.addComponent<rb::RectTransform>();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.sizeDelta = {0, 0};
    rect.anchoredPosition = offset;
    auto& t = o.addComponent<rb::Text>();
    t.color = c;
    return t;
}

}  // namespace

void StateLabels::start() {
    // An empty short or full name falls back to the state's key. The three null pointers are
    // filled in by buildCanvas().
    for (const rb::ModelLabel& m : rb::loadModelLabels(model))
        labels_.push_back({m.state, m.shortName.empty() ? m.state : m.shortName, m.title.empty() ? m.state : m.title,
                           m.position, areaOf(m.state), nullptr, nullptr, nullptr});
    // Larger states come first and so win the space. The stable sort keeps the model's order among
    // equal areas, such as the zeros given when there is no map root.
    std::stable_sort(labels_.begin(), labels_.end(), [](const Label& a, const Label& b) { return a.area > b.area; });
    buildCanvas();
}

void StateLabels::buildCanvas() {
    rb::Scene& scene = gameObject().scene();
    rb::GameObject& root = scene.createObject("StateLabelCanvas");
    canvas_ = &root.addComponent<rb::Canvas>();
    canvas_->sortingOrder = kBelowTheMenus;
    root.addComponent<rb::RectTransform>();
    for (Label& l : labels_) {
        l.object = &scene.createObject("Label " + l.state, &root);
        placeAt(*l.object, {0, 0});
        // The shadow is created before the text so that the name draws over it.
        l.shadow = &addText(scene, *l.object, "Shadow", kShadowOffset, shadowColor);
        l.text = &addText(scene, *l.object, "Text", {0, 0}, color);
        l.object->setActive(false);
    }
}

// Measures the mesh's bounding box on the ground plane, not its outline: an extent of 4 by 3 gives
// 12. The name has to match exactly, and a state without a usable mesh gets 0 and goes last.
float StateLabels::areaOf(const std::string& state) const {
    if (!mapRoot) return 0;
    for (rb::GameObject* child : mapRoot->children()) {
        if (child->name() != state) continue;
        const auto* r = child->getComponent<rb::MeshRenderer>();
        if (!r || !r->mesh || r->mesh->positions.empty()) return 0;
        rb::Vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
        for (const rb::Vec3& p : r->mesh->positions) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        return (hi.x - lo.x) * (hi.z - lo.z);
    }
    return 0;
}

void StateLabels::lateUpdate() {
    rb::GameObject* cameraObject = gameObject().scene().find(cameraName);
    const rb::Camera* camera = cameraObject ? cameraObject->getComponent<rb::Camera>() : nullptr;
    if (!camera || !canvas_) return;
    const rb::Vec2 screen = engine().screenSize();
    const float scale = canvas_->scaleFactor(screen);
    const bool titles = menus::labelFormAt(cameraObject->transform().position().y) == menus::LabelForm::Title;
    // Layout works in screen pixels, so the font size is scaled here; show() receives the unscaled
    // size.
    const float size = (titles ? titleSize : shortSize) * scale;
    std::vector<menus::LabelCandidate> candidates;
    candidates.reserve(labels_.size());
    for (const Label& l : labels_) {
        const rb::Vec3 p = camera->worldToScreenPoint(l.position, screen);
        candidates.push_back({menus::labelBox({p.x, p.y}, titles ? l.title : l.shortName, size), p.z > 0});
    }
    const std::vector<bool> shown = menus::placeLabels(candidates, screen, coveredByInterface(screen));
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        Label& l = labels_[i];
        l.object->setActive(shown[i]);
        if (shown[i]) show(l, candidates[i].box, titles ? l.title : l.shortName, titles ? titleSize : shortSize, scale);
    }
}

std::vector<rb::Rect> StateLabels::coveredByInterface(rb::Vec2 screen) const {
    std::vector<rb::Rect> covered;
    for (const rb::GameObject* o : keepClear)
        if (o && o->activeInHierarchy())
            if (const auto* rect = o->getComponent<rb::RectTransform>()) covered.push_back(rect->screenRect(screen));
    return covered;
}

void StateLabels::show(Label& l, const rb::Rect& box, const std::string& text, float fontSize, float scale) const {
    auto* rect = l.object->getComponent<rb::RectTransform>();
    // Back from screen pixels to the canvas's units: at scale 2 a box 26 wide becomes 13.
    rect->anchoredPosition = (box.min + box.max) * 0.5f / scale;
    rect->sizeDelta = box.size() / scale;
    for (rb::Text* t : {l.shadow, l.text}) {
        t->text = text;
        t->fontSize = fontSize;
    }
}
