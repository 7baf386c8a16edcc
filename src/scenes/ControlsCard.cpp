/*
 * Builds the card that lists the controls and hands back its script, with the card still hidden.
 * The holder carries the script and is left active, while the canvas below it carries what is
 * drawn and is the part switched off. Inside the canvas, a dialog gives a panel for the text and a
 * cover whose click goes back to the script by method name. The rows under the header come from
 * kControls, so the card follows that table.
 */
#include "scenes/ControlsCard.h"

#include <string>

#include "menus/ControlsCardScript.h"
#include "platform/app/ControlsTable.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Widgets.h"
#include "scenes/MenuUi.h"

namespace {

constexpr int kCardOrder = 20;  // over the fight's overlay, pause and result canvases
const rb::Color kHeaderColour{1, 0.82f, 0.2f, 1};
const rb::Color kHintColour{1, 1, 1, 0.7f};
const rb::Vec2 kPanelSize{940, 550};
constexpr float kPanelY = 45;  // clear of the banner at the bottom
constexpr float kTitleSize = 50;
constexpr float kRowSize = 22;
constexpr float kRowHeight = 34;
constexpr float kFirstRowY = 170;  // reference pixels above the panel's centre
constexpr float kColumns[] = {-420, -80, 180};  // left edges of action, key, gamepad
constexpr float kColumnWidth = 280;

void row(rb::Scene& s, rb::GameObject& panel, int index, const std::string& action, const std::string& key,
         const std::string& pad, rb::Color colour) {
    // Row 0 sits at 170 and each later row 34 lower, so row 3 is at 68. The panel's height is
    // fixed, so a longer table needs its room checked against the hint.
    const float y = kFirstRowY - kRowHeight * static_cast<float>(index);
    const std::string cells[] = {action, key, pad};
    for (int c = 0; c < 3; ++c) {
        // The place given is the cell's centre, so half the width is added to the left edge: -420
        // becomes -280.
        const float x = kColumns[c] + kColumnWidth * 0.5f;
        rb::Text& t = menuui::text(s, panel, "Cell" + std::to_string(index) + "_" + std::to_string(c),
                                   {{0.5f, 0.5f}, {x, y}, {kColumnWidth, kRowHeight}}, cells[c], kRowSize);
        t.align = rb::Text::Align::Left;
        t.color = colour;
    }
}

}  // namespace

ControlsCardScript& addControlsCard(rb::Scene& s, bool firstVisit) {
    rb::GameObject& holder = s.createObject("ControlsCard");
    auto& script = holder.addComponent<ControlsCardScript>();
    script.showOnFirstVisit = firstVisit;
    rb::GameObject& canvas = s.createObject("ControlsCardCanvas", &holder);
    canvas.addComponent<rb::Canvas>().sortingOrder = kCardOrder;
    auto& rect = canvas.addComponent<rb::RectTransform>();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.sizeDelta = {0, 0};
    // The dimmed screen is one button: a tap anywhere puts the card away and reaches nothing below.
    const menuui::Dialog card = menuui::dialog(s, canvas, "ControlsCard", {{0.5f, 0.5f}, {0, kPanelY}, kPanelSize});
    // The method is looked up by name at the click, so renaming hideControls in the script alone
    // would leave the tap with nothing but a log line.
    card.cover.bind(holder, "hideControls");
    rb::GameObject& panel = card.panel;
    menuui::text(s, panel, "ControlsCardTitle", {{0.5f, 1}, {0, -45}, {800, 64}}, "Controls", kTitleSize).title = true;
    row(s, panel, 0, "Action", "Keyboard", "Gamepad", kHeaderColour);
    int i = 1;
    for (const rb::ControlRow& r : rb::kControls)
        row(s, panel, i++, std::string(r.action), std::string(r.key), std::string(r.pad), {1, 1, 1, 1});
    rb::Text& hint = menuui::text(s, panel, "ControlsCardHint", {{0.5f, 0}, {0, 30}, {800, 36}},
                                  "Press any key or tap to continue", kRowSize);
    hint.color = kHintColour;
    script.card = &canvas;
    canvas.setActive(false);
    return script;
}
