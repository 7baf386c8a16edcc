#include "platform/ui/ShownButton.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"

namespace rb {

Button* shownButtonFor(Scene& scene, std::string_view method) {
    Button* found = nullptr;
    scene.forEachObject([&](GameObject& o) {
        if (found) return;
        auto* b = o.getComponent<Button>();
        if (!b || !isInteractive(*b)) return;
        for (const auto& bind : b->onClick)
            if (bind.method == method) found = b;
    });
    return found;
}

bool clickFirstShown(Scene& scene, const std::vector<std::string>& methods) {
    for (const std::string& m : methods)
        if (Button* b = shownButtonFor(scene, m)) {
            if (auto* ui = engine().system<UiSystem>()) ui->setSelected(&b->gameObject());
            b->click();
            return true;
        }
    return false;
}

}  // namespace rb
