/*
 * Sets each hint's text to its gamepad or keyboard wording whenever show() runs.
 */
#include "fight/ControlHintsScript.h"

#include "platform/core/Engine.h"
#include "platform/ui/Widgets.h"

void ControlHintsScript::show() {
    const bool pad = rb::engine().gamepadConnected();
    for (const Hint& h : hints)
        if (h.text) h.text->text = pad ? h.pad : h.key;
}
