/*
 * Turns the settings panel's button presses into changes of the stored settings and shows the
 * stored values. The volume, fullscreen, FPS and window-size methods go through changeSettings,
 * while the difficulty goes through chooseDifficulty. No setting is cached here: while the panel
 * is open, update reads the values again on each call, so a change made elsewhere shows up as
 * well.
 */
#include "screens/settings/SettingsPanelScript.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "fight/Difficulty.h"
#include "platform/app/WindowPlacement.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Widgets.h"

namespace {

// Applies `edit` to a copy of the settings and hands it back to the store.
template <class Edit>
void changeSettings(Edit edit) {
    rb::SettingsStore* store = rb::settingsStore();
    if (!store) return;
    // The whole set is copied, so the fields that the edit leaves alone go back as they were.
    rb::Settings s = store->settings();
    edit(s);
    store->change(s);
}

int stepVolume(int volume, int steps) {
    // From 5, one step down gives 5 - 10 = -5, held at 0. A step up from 5 gives 15: values are
    // not rounded to multiples of the step.
    return std::clamp(volume + steps * SettingsPanelScript::kVolumeStep, 0, rb::Settings::kMaxVolume);
}

void setText(rb::Text* t, const std::string& s) {
    if (t) t->text = s;
}

}  // namespace

void SettingsPanelScript::awake() {
    // The buttons find these methods by name, so each string must match the one addSettingsPanel
    // gives its button.
    registerMethod("openSettings", [this] { openSettings(); });
    registerMethod("closeSettings", [this] { closeSettings(); });
    registerMethod("musicDown", [this] { changeMusic(-1); });
    registerMethod("musicUp", [this] { changeMusic(1); });
    registerMethod("effectsDown", [this] { changeEffects(-1); });
    registerMethod("effectsUp", [this] { changeEffects(1); });
    registerMethod("toggleFullscreen", [this] { toggleFullscreen(); });
    registerMethod("nextWindowSize", [this] { nextWindowSize(); });
    registerMethod("toggleFps", [this] { toggleFps(); });
    registerMethod("nextDifficulty", [this] { nextDifficulty(); });
}

void SettingsPanelScript::update() {
    if (!panel || !panel->activeSelf()) return;
    showRows();
    showValues();
}

void SettingsPanelScript::openSettings() {
    if (!panel) return;
    panel->setActive(true);
    // Filled at once rather than at the next update, so that the panel doesn't open with old
    // values.
    showRows();
    showValues();
}

void SettingsPanelScript::showRows() const {
    if (windowRow) windowRow->setActive(engine().windowSizable());
    // Must come before the buttons are gathered: the Keys button is also in bottomRow, and its
    // active flag decides whether it gets a place.
    if (keysButton) keysButton->setActive(!engine().touchFirst());
    std::vector<rb::GameObject*> shown;
    for (rb::GameObject* b : bottomRow)
        if (b && b->activeSelf()) shown.push_back(b);
    // With the ends at -185 and 405, three buttons stand at -185, 110 and 405, and two at the
    // ends. A single one takes the middle, 110, which also avoids dividing by size - 1 = 0.
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (auto* rect = shown[i]->getComponent<rb::RectTransform>())
            rect->anchoredPosition.x = shown.size() == 1 ? (bottomFirstX + bottomLastX) * 0.5f
                                                         : bottomFirstX + (bottomLastX - bottomFirstX) * static_cast<float>(i) /
                                                                              static_cast<float>(shown.size() - 1);
}

void SettingsPanelScript::closeSettings() {
    if (panel) panel->setActive(false);
}

void SettingsPanelScript::changeMusic(int steps) {
    changeSettings([&](rb::Settings& s) { s.musicVolume = stepVolume(s.musicVolume, steps); });
}

void SettingsPanelScript::changeEffects(int steps) {
    changeSettings([&](rb::Settings& s) { s.effectsVolume = stepVolume(s.effectsVolume, steps); });
}

void SettingsPanelScript::toggleFullscreen() {
    changeSettings([](rb::Settings& s) { s.fullscreen = !s.fullscreen; });
}

std::vector<SettingsPanelScript::WindowSize> SettingsPanelScript::offeredSizes(const std::optional<rb::WindowRoom>& room) {
    const auto fits = [&](const WindowSize& w) { return !room || (w.width <= room->width && w.height <= room->height); };
    std::vector<WindowSize> out;
    std::copy_if(kWindowSizes.begin(), kWindowSizes.end(), std::back_inserter(out), fits);
    // Without a known room every size fits, so the list can be empty only when room holds a value;
    // that is why it is read unchecked below. The result therefore has at least one size, which
    // nextWindowSize relies on for its modulo and its indexing.
    if (out.empty()) {
        const rb::ScreenSize fitted = rb::fitWindow({kWindowSizes.front().width, kWindowSizes.front().height},
                                                    rb::ScreenBox{0, 0, room->width, room->height}, rb::FrameBorders{});
        out.push_back({fitted.width, fitted.height});
    }
    return out;
}

void SettingsPanelScript::nextWindowSize() {
    const rb::SettingsStore* store = rb::settingsStore();
    // A room of 1500 x 950 leaves 1280 x 720, 1024 x 768 and 1440 x 900, in that order. From 1440
    // x 900, at index 2, the next is (2 + 1) % 3 = 0, so 1280 x 720 again.
    const std::vector<WindowSize> sizes = offeredSizes(store ? store->windowRoom() : std::nullopt);
    changeSettings([&](rb::Settings& s) {
        // The size after the current one in the list; a size of the player's own goes to the first.
        std::size_t next = 0;
        for (std::size_t i = 0; i < sizes.size(); ++i)
            if (sizes[i].width == s.windowWidth && sizes[i].height == s.windowHeight) next = (i + 1) % sizes.size();
        s.windowWidth = sizes[next].width;
        s.windowHeight = sizes[next].height;
    });
}

void SettingsPanelScript::toggleFps() {
    changeSettings([](rb::Settings& s) { s.showFps = !s.showFps; });
}

// The leading :: is needed because this method's own name hides the free function inside the
// class.
void SettingsPanelScript::nextDifficulty() { chooseDifficulty(engine(), ::nextDifficulty(currentDifficulty(engine()))); }

void SettingsPanelScript::showValues() const {
    const rb::SettingsStore* store = rb::settingsStore();
    // Without a store the texts stay as they are, the difficulty's included.
    if (!store) return;
    const rb::Settings& s = store->settings();
    setText(musicValue, std::to_string(s.musicVolume) + " %");
    setText(effectsValue, std::to_string(s.effectsVolume) + " %");
    setText(fullscreenValue, s.fullscreen ? "On" : "Off");
    setText(windowValue, std::to_string(s.windowWidth) + " x " + std::to_string(s.windowHeight));
    setText(fpsValue, s.showFps ? "On" : "Off");
    setText(difficultyValue, difficultyTitle(currentDifficulty(engine())));
}
