#include "screens/settings/SettingsPanel.h"

#include <string>

#include "screens/settings/SettingsPanelScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Widgets.h"
#include "screens/shared/MenuUi.h"

namespace {

constexpr int kPanelOrder = 10;
const rb::Vec2 kPanelSize{820, 610};
constexpr float kPanelY = 40;  // clear of the banner at the bottom
constexpr float kTitleSize = 54;
constexpr float kRowSize = 30;
constexpr float kRowHeight = 68;
constexpr float kFirstRowY = 185;  // reference pixels above the panel's centre
constexpr float kLabelX = -200;
constexpr float kValueX = 140;
const rb::Vec2 kSmallButton{64, 56};
const rb::Vec2 kWideButton{220, 56};

rb::Text& label(rb::Scene& s, rb::GameObject& panel, const std::string& name, float x, float y, const std::string& t) {
    return menuui::text(s, panel, name, {{0.5f, 0.5f}, {x, y}, {300, kRowHeight}}, t, kRowSize);
}

// A row with "-" and "+" buttons on either side of the value, no further out than a row is high,
// so that by keys Down from either reaches the row below rather than its neighbour.
constexpr float kStepSpread = 66;
rb::Text& stepRow(rb::Scene& s, rb::GameObject& panel, rb::GameObject& holder, const std::string& name, float y,
                  const std::string& title, const char* down, const char* up) {
    label(s, panel, name + "Label", kLabelX, y, title).align = rb::Text::Align::Left;
    menuui::button(s, panel, name + "Down", {{0.5f, 0.5f}, {kValueX - kStepSpread, y}, kSmallButton}, "-", holder, down);
    menuui::button(s, panel, name + "Up", {{0.5f, 0.5f}, {kValueX + kStepSpread, y}, kSmallButton}, "+", holder, up);
    return label(s, panel, name + "Value", kValueX, y, "");
}

// A row whose value is a button that changes it.
rb::Text& toggleRow(rb::Scene& s, rb::GameObject& panel, rb::GameObject& holder, const std::string& name, float y,
                    const std::string& title, const char* method) {
    label(s, panel, name + "Label", kLabelX, y, title).align = rb::Text::Align::Left;
    rb::Button& b = menuui::button(s, panel, name + "Button", {{0.5f, 0.5f}, {kValueX, y}, kWideButton}, "", holder, method);
    return *b.gameObject().children().front()->getComponent<rb::Text>();
}

}  // namespace

SettingsPanelScript& addSettingsPanel(rb::Scene& s, rb::GameObject& holder) {
    auto& script = holder.addComponent<SettingsPanelScript>();
    rb::GameObject& canvas = menuui::canvas(s, "SettingsCanvas");
    canvas.getComponent<rb::Canvas>()->sortingOrder = kPanelOrder;
    // The dimmed screen takes the taps that miss the panel, so nothing below is pressed.
    rb::GameObject& panel = menuui::dialog(s, canvas, "Settings", {{0.5f, 0.5f}, {0, kPanelY}, kPanelSize}).panel;
    menuui::text(s, panel, "SettingsTitle", {{0.5f, 1}, {0, -50}, {700, 70}}, "Settings", kTitleSize).title = true;
    float y = kFirstRowY;
    script.musicValue = &stepRow(s, panel, holder, "Music", y, "Music volume", "musicDown", "musicUp");
    script.effectsValue = &stepRow(s, panel, holder, "Effects", y -= kRowHeight, "Effects volume", "effectsDown", "effectsUp");
    script.fullscreenValue = &toggleRow(s, panel, holder, "Fullscreen", y -= kRowHeight, "Fullscreen", "toggleFullscreen");
    script.windowValue = &toggleRow(s, panel, holder, "WindowSize", y -= kRowHeight, "Window size", "nextWindowSize");
    script.fpsValue = &toggleRow(s, panel, holder, "Fps", y -= kRowHeight, "Show FPS", "toggleFps");
    script.difficultyValue =
        &toggleRow(s, panel, holder, "Difficulty", y -= kRowHeight, "Computer", "nextDifficulty");
    // The keys and the credits open panels of their own over this one.
    const rb::Vec2 kBottomButton{220, 64};
    menuui::button(s, panel, "SettingsKeys", {{0.5f, 0}, {-250, 50}, kBottomButton}, "Keys", holder, "openKeys");
    menuui::button(s, panel, "SettingsCredits", {{0.5f, 0}, {0, 50}, kBottomButton}, "Credits", holder, "openCredits");
    menuui::button(s, panel, "SettingsDone", {{0.5f, 0}, {250, 50}, kBottomButton}, "Done", holder, "closeSettings");
    script.panel = &canvas;
    canvas.setActive(false);
    return script;
}
