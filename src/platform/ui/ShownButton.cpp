/*
 * Resolves method names to a button that a press could reach now, and clicks it. The names are
 * tried in the caller's order with a new walk of the scene for each, so an earlier name wins even
 * if a later one's button stands first in the hierarchy.
 */
#include "platform/ui/ShownButton.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"

namespace rb {

namespace {

// Interactive, and a press on its centre reaches it: a dialog's dimmed screen covers what is below.
bool pressableNow(Scene& scene, const Button& b) {
    if (!isInteractive(b)) return false;
    const auto* ui = engine().system<UiSystem>();
    const auto* rt = b.gameObject().getComponent<RectTransform>();
    // Without a UiSystem or a RectTransform the cover test cannot be made, so being interactive is
    // enough.
    if (!ui || !rt) return true;
    const Rect r = rt->screenRect(engine().screenSize());
    return ui->pressTargetAt(scene, (r.min + r.max) * 0.5f) == &b;
}

}  // namespace

Button* shownButtonFor(Scene& scene, std::string_view method) {
    Button* found = nullptr;
    scene.forEachObject([&](GameObject& o) {
        // Skipping the rest once a match is found keeps the first in hierarchy order.
        if (found) return;
        auto* b = o.getComponent<Button>();
        if (!b || !pressableNow(scene, *b)) return;
        for (const auto& bind : b->onClick)
            if (bind.method == method) found = b;
    });
    return found;
}

bool clickFirstShown(Scene& scene, const std::vector<std::string>& methods) {
    for (const std::string& m : methods)
        if (Button* b = shownButtonFor(scene, m)) {
            // The focus moves first, so the click happens with this button already selected.
            if (auto* ui = engine().system<UiSystem>()) ui->setSelected(&b->gameObject());
            b->click();
            return true;
        }
    return false;
}

}  // namespace rb
