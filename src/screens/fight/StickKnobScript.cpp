#include "screens/fight/StickKnobScript.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Widgets.h"

void StickKnobScript::update() {
    if (!stick || !knob) return;
    knob->setEnabled(stick->held);
    auto* ring = stick->gameObject().getComponent<rb::RectTransform>();
    auto* own = knob->gameObject().getComponent<rb::RectTransform>();
    if (!ring || !own) return;
    // The stick's value runs from -1 to 1 across its ring: the knob's centre follows it to the rim.
    own->anchoredPosition = stick->value * (ring->sizeDelta * 0.5f);
}
