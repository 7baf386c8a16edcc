/*
 * Turns key presses into button clicks once a frame, unless an advertisement or a key being bound
 * has first claim on the keyboard.
 */
#include "screens/shared/KeyShortcutScript.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/services/Ads.h"
#include "platform/ui/ShownButton.h"
#include "platform/ui/UiSystem.h"

void KeyShortcutScript::update() {
    if (const auto* a = engine().system<rb::Ads>(); a && (a->shownInterstitial() || a->closedThisFrame())) return;
    if (const auto* ui = engine().system<rb::UiSystem>(); ui && ui->keysCaptured()) return;  // a key being bound
    const rb::Input& in = engine().input();
    // There is no early exit: two shortcut keys going down in the same frame are both handled, in
    // list order.
    for (const Shortcut& s : shortcuts)
        if (in.getKeyDown(s.key)) rb::clickFirstShown(gameObject().scene(), s.methods);
}
