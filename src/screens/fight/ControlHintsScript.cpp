#include "screens/fight/ControlHintsScript.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Widgets.h"

void ControlHintsScript::show() {
    const bool pad = engine().gamepadConnected();
    // A finger is the main pointer (a phone) until a key is pressed, or since a touch.
    const bool touch = !pad && (engine().input().playingByTouch() || engine().touchFirst());
    for (const Hint& h : hints) {
        if (!h.text) continue;
        h.text->text = touch ? "" : pad ? h.pad : h.key;
        if (!h.plate) continue;
        // The words come and go with their control (the spell's, while it is not ready).
        h.plate->gameObject().setActive(!h.text->text.empty() && h.text->enabled());
        // As wide as the words, never wider than the caption's place.
        if (auto* rt = h.plate->gameObject().getComponent<rb::RectTransform>()) {
            const float words = static_cast<float>(h.text->text.size()) * h.text->fontSize * kBodyEm;
            rt->sizeDelta.x = std::min(words + 2 * kPlatePadding, h.text->gameObject().getComponent<rb::RectTransform>()->sizeDelta.x);
        }
    }
}
