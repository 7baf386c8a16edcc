/*
 * Opens and closes the card by switching its canvas on and off; the canvas's active state is the
 * only record of whether it is shown. Buttons reach it through the two names registered in
 * awake(), start() may open it unasked, and update() closes it on a press.
 */
#include "screens/shared/ControlsCardScript.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/services/SettingsStore.h"

namespace {

// Any key but Escape (the shortcuts' own), or a pad button.
bool anyPress(const rb::Input& in) {
    for (int k = 0; k < static_cast<int>(rb::Key::Count); ++k) {
        const auto key = static_cast<rb::Key>(k);
        if (key != rb::Key::Escape && in.getKeyDown(key)) return true;
    }
    for (const char* b : {"fist", "kick", "block"})
        if (in.getButtonDown(b)) return true;
    return false;
}

}  // namespace

void ControlsCardScript::awake() {
    registerMethod("showControls", [this] { showControls(); });
    registerMethod("hideControls", [this] { hideControls(); });
}

void ControlsCardScript::start() {
    const rb::SettingsStore* store = rb::settingsStore();
    // Without a settings store nothing can tell whether the card was seen, so it does not open by
    // itself.
    if (showOnFirstVisit && store && !store->settings().controlsCardSeen) showControls();
}

bool ControlsCardScript::shown() const { return card && card->activeSelf(); }

void ControlsCardScript::showControls() {
    if (!card) return;
    const bool byTouch = engine().input().playingByTouch();
    if (keysFace) keysFace->setActive(!byTouch);
    if (touchFace) touchFace->setActive(byTouch);
    card->setActive(true);
    // If the card opens in frame 100, update() ignores presses in that frame and listens from 101
    // on.
    shownFrame_ = engine().time().frameCount;
    if (rb::SettingsStore* store = rb::settingsStore(); store && !store->settings().controlsCardSeen) {
        // Changes a copy of all settings, so the others keep their values. The card counts as seen
        // once it opens, however it was opened.
        rb::Settings s = store->settings();
        s.controlsCardSeen = true;
        store->change(s);
    }
}

void ControlsCardScript::hideControls() {
    if (card) card->setActive(false);
}

void ControlsCardScript::update() {
    if (!shown() || shownFrame_ == engine().time().frameCount) return;
    if (anyPress(engine().input())) hideControls();
}
