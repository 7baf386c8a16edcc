/*
 * Lets the player rebind keys from the panel's buttons. A button's "bind" method calls listenFor,
 * then update polls for a key going down and passes it to takeKey, which hands accepted bindings
 * to the settings store. These steps share listening_, the action waiting for a key; stopListening
 * clears it and ends the UI's key capture with it.
 */
#include "screens/settings/KeysPanelScript.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"

namespace {

void setText(rb::Text* t, const std::string& s) {
    if (t) t->text = s;
}

}  // namespace

void KeysPanelScript::awake() {
    registerMethod("openKeys", [this] { openKeys(); });
    registerMethod("closeKeys", [this] { closeKeys(); });
    registerMethod("resetKeys", [this] { resetKeys(); });
    for (std::size_t i = 0; i < rb::kBoundActions; ++i) {
        const auto a = static_cast<rb::BoundAction>(i);
        std::string method(rb::actionName(a));
        // Raises the first letter by its ASCII offset, so an action name has to start with a to z.
        // The result must equal the name addKeysPanel builds for the button.
        method[0] = static_cast<char>(method[0] - 'a' + 'A');
        registerMethod("bind" + method, [this, a] { listenFor(a); });
    }
}

void KeysPanelScript::update() {
    if (!panel || !panel->activeSelf()) return;
    // Listening begun in frame 100 takes keys from frame 101 on.
    if (listening_ && engine().time().frameCount > listenFrame_) {
        const rb::Input& in = engine().input();
        // If several keys go down in one frame, the lowest-numbered wins. The break matters
        // because takeKey may have emptied listening_, which a second call would dereference.
        for (int k = 0; k < static_cast<int>(rb::Key::Count); ++k)
            if (in.getKeyDown(static_cast<rb::Key>(k))) {
                takeKey(static_cast<rb::Key>(k));
                break;
            }
    }
    showKeys();
}

void KeysPanelScript::openKeys() {
    if (!panel) return;
    panel->setActive(true);
    setText(notice, "Press a button, then the key you want for it.");
    showKeys();
}

void KeysPanelScript::closeKeys() {
    // Once the panel is hidden, update returns early and can't finish the listening, so the key
    // capture is ended here.
    stopListening();
    if (panel) panel->setActive(false);
}

void KeysPanelScript::listenFor(rb::BoundAction a) {
    listening_ = a;
    listenFrame_ = engine().time().frameCount;
    if (auto* ui = engine().system<rb::UiSystem>()) ui->captureKeys(true);
    setText(notice, "Press a key for " + std::string(rb::actionLabel(a)) + ". Esc keeps " +
                        rb::keyLabel(rb::keyBindings()[a]) + ".");
}

void KeysPanelScript::takeKey(rb::Key k) {
    // Needs listening_ to hold an action. It is copied because stopListening empties it.
    const rb::BoundAction a = *listening_;
    rb::SettingsStore* store = rb::settingsStore();
    // Escape is handled before bind, so it can't be assigned here; without a store the old key
    // stays too.
    if (k == rb::Key::Escape || !store) {
        setText(notice, std::string(rb::actionLabel(a)) + " keeps " + rb::keyLabel(rb::keyBindings()[a]) + ".");
        stopListening();
        return;
    }
    // bind works on a copy, so a refused key leaves the stored settings untouched.
    rb::Settings s = store->settings();
    const rb::KeyBindings::Outcome o = s.keys.bind(a, k);
    setText(notice, rb::KeyBindings::describe(a, k, o, s.keys));
    if (!o.bound) return;  // still listening: another key
    store->change(s);
    stopListening();
}

void KeysPanelScript::stopListening() {
    listening_.reset();
    if (auto* ui = engine().system<rb::UiSystem>()) ui->captureKeys(false);
}

void KeysPanelScript::resetKeys() {
    stopListening();
    if (rb::SettingsStore* store = rb::settingsStore()) {
        rb::Settings s = store->settings();
        s.keys = rb::KeyBindings{};
        store->change(s);
    }
    setText(notice, "The default keys are back.");
}

void KeysPanelScript::showKeys() const {
    const rb::KeyBindings keys = rb::keyBindings();
    for (std::size_t i = 0; i < rb::kBoundActions; ++i) {
        const auto a = static_cast<rb::BoundAction>(i);
        // An empty listening_ equals no action, so then every button shows its key.
        setText(keyLabels[i], listening_ == a ? "Press a key" : rb::keyLabel(keys[a]));
    }
}
