/*
 * Builds the credits panel's objects and hands pointers to them to a CreditsPanelScript added to
 * the holder. The row texts and the folder line are created empty, since the script fills them
 * each time the panel opens. The Done button reaches the script by the method name "closeCredits"
 * on the holder, so that name has to match the one the script registers.
 */
#include "screens/settings/CreditsPanel.h"

#include <string>

#include "screens/settings/CreditsPanelScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Widgets.h"
#include "screens/shared/MenuUi.h"

namespace {

constexpr int kPanelOrder = 11;  // over the settings panel
const rb::Vec2 kPanelSize{1080, 600};
constexpr float kPanelY = 40;  // clear of the banner at the bottom
constexpr float kTitleSize = 54;
constexpr float kRowSize = 20;
constexpr float kRowHeight = 30;
// Rows run downwards from here: the twelfth and last stands at 190 - 11 * 30 = -140.
constexpr float kFirstRowY = 190;  // reference pixels above the panel's centre
struct Column {
    float left, width;
};
// Left edges are measured from the panel's centre. The name column spans -500 to -270, use -260 to
// 160 and licence 170 to 500, which leaves gaps of 10 and stays inside the panel's half width of
// 540.
constexpr Column kName{-500, 230}, kUse{-260, 420}, kLicence{170, 330};
const rb::Color kUseColour{1, 1, 1, 0.8f};
const rb::Color kLicenceColour{1, 0.82f, 0.2f, 1};

rb::Text& cell(rb::Scene& s, rb::GameObject& panel, const std::string& name, Column c, float y, rb::Color colour) {
    // The position given is the middle of the cell, so half the width is added to the left edge:
    // -500 + 115 = -385 for a name.
    rb::Text& t = menuui::text(s, panel, name, {{0.5f, 0.5f}, {c.left + c.width * 0.5f, y}, {c.width, kRowHeight}}, "",
                               kRowSize);
    t.align = rb::Text::Align::Left;
    t.color = colour;
    return t;
}

}  // namespace

CreditsPanelScript& addCreditsPanel(rb::Scene& s, rb::GameObject& holder) {
    auto& script = holder.addComponent<CreditsPanelScript>();
    rb::GameObject& canvas = menuui::canvas(s, "CreditsCanvas");
    canvas.getComponent<rb::Canvas>()->sortingOrder = kPanelOrder;
    rb::GameObject& panel = menuui::dialog(s, canvas, "Credits", {{0.5f, 0.5f}, {0, kPanelY}, kPanelSize}).panel;
    menuui::text(s, panel, "CreditsTitle", {{0.5f, 1}, {0, -48}, {700, 70}}, "Credits", kTitleSize).title = true;
    for (std::size_t i = 0; i < CreditsPanelScript::kRows; ++i) {
        const float y = kFirstRowY - kRowHeight * static_cast<float>(i);
        const std::string id = "Credit" + std::to_string(i);
        script.rows[i] = {&cell(s, panel, id + "Name", kName, y, {1, 1, 1, 1}), &cell(s, panel, id + "Use", kUse, y, kUseColour),
                          &cell(s, panel, id + "Licence", kLicence, y, kLicenceColour)};
    }
    script.folder = &menuui::text(s, panel, "CreditsFolder", {{0.5f, 0}, {0, 120}, {1000, 30}}, "", 18);
    script.folder->color = kUseColour;
    menuui::button(s, panel, "CreditsDone", {{0.5f, 0}, {0, 50}, {240, 64}}, "Done", holder, "closeCredits");
    script.panel = &canvas;
    canvas.setActive(false);
    return script;
}
