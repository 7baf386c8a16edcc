#include "screens/settings/SettingsPanel.h"

#include <string>

#include "screens/settings/SettingsPanelScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Widgets.h"
#include "screens/shared/MenuUi.h"

namespace {

// Two columns of settings, three rows each, so that every button keeps a finger's touch target
// (88 reference pixels are 44 points on the smallest phone) a finger's gap from the next, above
// the banner at the bottom.
constexpr int kPanelOrder = 10;
const rb::Vec2 kPanelSize{1180, 600};
constexpr float kPanelY = 40;  // clear of the banner at the bottom
constexpr float kTitleSize = 54;
constexpr float kRowSize = 30;
constexpr float kRowPitch = 108;
constexpr float kFirstRowY = 160;  // reference pixels above the panel's centre
constexpr float kColumnX[2] = {-300, 290};
constexpr float kLabelWidth = 250;
constexpr float kValueX = 115;      // from the column's middle: where the value or its button stands
// From the value to its "-" and "+": no further out than a row is high, so that by keys Down from
// either reaches the row below rather than its neighbour.
constexpr float kStepSpread = 66;
const rb::Vec2 kSmallButton{56, 56};
const rb::Vec2 kWideButton{220, 56};

// A row of the settings: an empty object over the whole panel holding the row's pieces, so that
// the row can be left out as one.
rb::GameObject& row(rb::Scene& s, rb::GameObject& panel, const std::string& name) {
    rb::GameObject& o = s.createObject(name + "Row", &panel);
    auto& rect = o.addComponent<rb::RectTransform>();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.sizeDelta = {0, 0};
    return o;
}

rb::Text& label(rb::Scene& s, rb::GameObject& parent, const std::string& name, rb::Vec2 at, const std::string& t) {
    rb::Text& text = menuui::text(s, parent, name, {{0.5f, 0.5f}, {at.x - kLabelWidth * 0.5f, at.y}, {kLabelWidth, 60}}, t,
                                  kRowSize);
    text.align = rb::Text::Align::Left;
    return text;
}

// A row with "-" and "+" buttons on either side of the value; `at` is the column's middle.
rb::Text& stepRow(rb::Scene& s, rb::GameObject& panel, rb::GameObject& holder, const std::string& name, rb::Vec2 at,
                  const std::string& title, const char* down, const char* up) {
    rb::GameObject& r = row(s, panel, name);
    label(s, r, name + "Label", at, title);
    const float valueX = at.x + kValueX;
    menuui::button(s, r, name + "Down", {{0.5f, 0.5f}, {valueX - kStepSpread, at.y}, kSmallButton}, "-", holder, down);
    menuui::button(s, r, name + "Up", {{0.5f, 0.5f}, {valueX + kStepSpread, at.y}, kSmallButton}, "+", holder, up);
    return menuui::text(s, r, name + "Value", {{0.5f, 0.5f}, {valueX, at.y}, {140, 60}}, "", kRowSize);
}

// A row whose value is a button that changes it.
rb::Text& toggleRow(rb::Scene& s, rb::GameObject& panel, rb::GameObject& holder, const std::string& name, rb::Vec2 at,
                    const std::string& title, const char* method) {
    rb::GameObject& r = row(s, panel, name);
    label(s, r, name + "Label", at, title);
    rb::Button& b = menuui::button(s, r, name + "Button", {{0.5f, 0.5f}, {at.x + kValueX, at.y}, kWideButton}, "", holder,
                                   method);
    return *b.gameObject().children().front()->getComponent<rb::Text>();
}

rb::Vec2 cell(int column, int rowIndex) { return {kColumnX[column], kFirstRowY - kRowPitch * static_cast<float>(rowIndex)}; }

}  // namespace

SettingsPanelScript& addSettingsPanel(rb::Scene& s, rb::GameObject& holder) {
    auto& script = holder.addComponent<SettingsPanelScript>();
    rb::GameObject& canvas = menuui::canvas(s, "SettingsCanvas");
    canvas.getComponent<rb::Canvas>()->sortingOrder = kPanelOrder;
    // The dimmed screen takes the taps that miss the panel, so nothing below is pressed.
    rb::GameObject& panel = menuui::dialog(s, canvas, "Settings", {{0.5f, 0.5f}, {0, kPanelY}, kPanelSize}).panel;
    menuui::text(s, panel, "SettingsTitle", {{0.5f, 1}, {0, -50}, {700, 70}}, "Settings", kTitleSize).title = true;
    script.musicValue = &stepRow(s, panel, holder, "Music", cell(0, 0), "Music volume", "musicDown", "musicUp");
    script.effectsValue = &stepRow(s, panel, holder, "Effects", cell(0, 1), "Effects volume", "effectsDown", "effectsUp");
    script.fullscreenValue = &toggleRow(s, panel, holder, "Fullscreen", cell(0, 2), "Fullscreen", "toggleFullscreen");
    script.fpsValue = &toggleRow(s, panel, holder, "Fps", cell(1, 0), "Show FPS", "toggleFps");
    script.difficultyValue = &toggleRow(s, panel, holder, "Difficulty", cell(1, 1), "Computer", "nextDifficulty");
    script.windowValue = &toggleRow(s, panel, holder, "WindowSize", cell(1, 2), "Window size", "nextWindowSize");
    script.windowRow = panel.findChild("WindowSizeRow");
    // The keys and the credits open panels of their own over this one; SettingsPanelScript places
    // the row, which offers Keys only with a keyboard.
    const rb::Vec2 kBottomButton{240, 64};
    constexpr float kBottomY = 46;
    script.keysButton = &menuui::button(s, panel, "SettingsKeys", {{0.5f, 0}, {0, kBottomY}, kBottomButton}, "Keys",
                                        holder, "openKeys")
                             .gameObject();
    script.bottomRow = {script.keysButton,
                        &menuui::button(s, panel, "SettingsCredits", {{0.5f, 0}, {0, kBottomY}, kBottomButton}, "Credits",
                                        holder, "openCredits")
                             .gameObject(),
                        &menuui::button(s, panel, "SettingsDone", {{0.5f, 0}, {0, kBottomY}, kBottomButton}, "Done",
                                        holder, "closeSettings")
                             .gameObject()};
    // The foot's buttons under the columns' buttons, so that Up and Down go straight between them.
    script.bottomFirstX = kColumnX[0] + kValueX;
    script.bottomLastX = kColumnX[1] + kValueX;
    script.panel = &canvas;
    canvas.setActive(false);
    return script;
}
