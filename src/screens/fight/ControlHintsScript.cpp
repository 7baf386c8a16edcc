#include "screens/fight/ControlHintsScript.h"

#include "platform/core/Engine.h"
#include "platform/ui/Widgets.h"

void ControlHintsScript::show() {
    const bool pad = engine().gamepadConnected();
    const bool touch = !pad && engine().input().playingByTouch();
    for (const Hint& h : hints)
        if (h.text) h.text->text = touch ? "" : pad ? h.pad : h.key;
}
