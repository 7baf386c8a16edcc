/*
 * Focus is polled every frame, so a pause button that appears while the window is already in the
 * background still gets its click.
 */
#include "screens/fight/FocusPauseScript.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/ShownButton.h"

void FocusPauseScript::update() {
    if (engine().windowFocused()) return;
    rb::clickFirstShown(gameObject().scene(), {"pauseGame"});
}
