/*
 * Builds the controls card out of menuui pieces: a holder that stays active and carries the
 * script, a hidden canvas below it, and on the dialog's panel two faces stacked in the same place.
 * The keys face lists a header and one row for each line from rb::controlLines; the touch face
 * lists kTouchRows. Both place rows downwards from a first-row height measured from the panel's
 * centre. The finished objects are handed to the script by pointer, and it later picks the face
 * and shows the canvas.
 */
#include "screens/shared/ControlsCard.h"

#include <string>

#include "screens/shared/ControlsCardScript.h"
#include "platform/app/ControlsTable.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Widgets.h"
#include "screens/shared/MenuUi.h"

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
// The touch face: the fight's controls in miniature, one a row, with what each does.
constexpr float kTouchFirstRowY = 150;
// Row centres run from 150 down to 150 - 5 * 64 = -170, so the last row's box ends at -202, above
// the hint, whose box spans -263 to -227.
constexpr float kTouchRowHeight = 64;
constexpr float kIconX = -330;
const rb::Vec2 kNameColumn{-180, 160};         // centre x and width, left-aligned
const rb::Vec2 kDoesColumn{170, 500};
constexpr float kRoundIcon = 54;               // fist, kick, block and the stick, reference pixels
const rb::Vec2 kPillIcon{96, 42};              // spell and pause
constexpr float kStickKnob = 24;
constexpr float kIconLabelSize = 16;
const rb::Color kIconColour{1, 1, 1, 0.16f};
const rb::Color kKnobColour{1, 1, 1, 0.55f};
const rb::Color kDoesColour{1, 1, 1, 0.85f};

enum class Icon { Stick, Round, Pill };
struct TouchRow {
    Icon icon;
    const char* label;  // as the control in the fight reads
    const char* name;
    const char* does;
};
// Listed from top to bottom. A seventh row would be centred at -234 and run into the hint, so
// adding one means a smaller kTouchRowHeight.
constexpr TouchRow kTouchRows[] = {
    {Icon::Stick, "", "Stick", "Move; push it up to jump"},
    {Icon::Round, "fist", "Fist", "Punch"},
    {Icon::Round, "kick", "Kick", "Kick"},
    {Icon::Round, "block", "Block", "Block while you hold it"},
    {Icon::Pill, "SPELL", "Spell", "Cast your spell once your confidence is full"},
    {Icon::Pill, "II", "Pause", "Pause the bout"},
};

// Lays out one line of the table as three left-aligned texts. Index 0 is the header at y = 170,
// index 1 sits at 136, and index 11 at -204 is the last whose box stays above the hint.
void row(rb::Scene& s, rb::GameObject& panel, int index, const std::string& action, const std::string& key,
         const std::string& pad, rb::Color colour) {
    const float y = kFirstRowY - kRowHeight * static_cast<float>(index);
    const std::string cells[] = {action, key, pad};
    for (int c = 0; c < 3; ++c) {
        // Placement wants the centre of a box while kColumns holds left edges, so half the width
        // is added: -420 becomes -280, -80 becomes 60 and 180 becomes 320.
        const float x = kColumns[c] + kColumnWidth * 0.5f;
        rb::Text& t = menuui::text(s, panel, "Cell" + std::to_string(index) + "_" + std::to_string(c),
                                   {{0.5f, 0.5f}, {x, y}, {kColumnWidth, kRowHeight}}, cells[c], kRowSize);
        t.align = rb::Text::Align::Left;
        t.color = colour;
    }
}

// `column` packs two numbers, the centre x and the width, so kNameColumn spans -260 to -100 and
// kDoesColumn -80 to 420.
rb::Text& cell(rb::Scene& s, rb::GameObject& parent, const std::string& name, rb::Vec2 column, float y,
              const std::string& content, rb::Color colour) {
    rb::Text& t = menuui::text(s, parent, name, {{0.5f, 0.5f}, {column.x, y}, {column.y, kTouchRowHeight}}, content,
                               kRowSize);
    t.align = rb::Text::Align::Left;
    t.color = colour;
    return t;
}

void touchRow(rb::Scene& s, rb::GameObject& face, int index, const TouchRow& r) {
    const float y = kTouchFirstRowY - kTouchRowHeight * static_cast<float>(index);
    const std::string id = "Touch" + std::to_string(index);
    const rb::Vec2 size = r.icon == Icon::Pill ? kPillIcon : rb::Vec2(kRoundIcon);
    rb::GameObject& icon = menuui::panel(s, face, id + "Icon", {{0.5f, 0.5f}, {kIconX, y}, size}, kIconColour);
    // Half the height rounds the ends fully: 27 makes a circle of the 54 pixel icon, and 21 gives
    // the 96 by 42 pill half-round ends.
    icon.getComponent<rb::Image>()->cornerRadius = size.y * 0.5f;
    // The stick has no label; a smaller disc in the middle of its circle stands for the knob.
    if (r.icon == Icon::Stick)
        menuui::panel(s, icon, id + "Knob", {{0.5f, 0.5f}, {0, 0}, rb::Vec2(kStickKnob)}, kKnobColour)
            .getComponent<rb::Image>()
            ->cornerRadius = kStickKnob * 0.5f;
    else
        menuui::text(s, icon, id + "Label", {{0.5f, 0.5f}, {0, 0}, size}, r.label, kIconLabelSize);
    cell(s, face, id + "Name", kNameColumn, y, r.name, {1, 1, 1, 1});
    cell(s, face, id + "Does", kDoesColumn, y, r.does, kDoesColour);
}

// A face of the card: a group over the whole panel, so that one of the two can be shown.
rb::GameObject& face(rb::Scene& s, rb::GameObject& panel, const std::string& name) {
    rb::GameObject& o = s.createObject(name, &panel);
    auto& rect = o.addComponent<rb::RectTransform>();
    // Anchored to the parent's corners with no extra size, the face is exactly as large as the
    // panel, so positions measured from its centre or bottom edge are the panel's own.
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.sizeDelta = {0, 0};
    return o;
}

// Anchored to the bottom edge of the face, so it keeps its place there if the panel's height
// changes. The name is built from the face's, which keeps the two hints apart.
void hint(rb::Scene& s, rb::GameObject& face, const std::string& content) {
    rb::Text& t = menuui::text(s, face, face.name() + "Hint", {{0.5f, 0}, {0, 30}, {800, 36}}, content, kRowSize);
    t.color = kHintColour;
}

}  // namespace

// The script goes on the holder and not on the canvas, because the canvas is switched off at the
// end and the script must still run to open it.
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
    // Bound by name: the string has to match the one the script registers in awake().
    card.cover.bind(holder, "hideControls");
    rb::GameObject& panel = card.panel;
    // The title's box ends 77 below the panel's top edge, at 198 from the centre, just above the
    // header row, which starts at 187.
    menuui::text(s, panel, "ControlsCardTitle", {{0.5f, 1}, {0, -45}, {800, 64}}, "Controls", kTitleSize).title = true;
    rb::GameObject& keys = face(s, panel, "ControlsCardKeys");
    row(s, keys, 0, "Action", "Keyboard", "Gamepad", kHeaderColour);
    // Row 0 is taken by the header, so bindings start at 1; the touch face has no header and
    // starts again at 0.
    int i = 1;
    for (const rb::ControlLine& r : rb::controlLines(rb::keyBindings())) row(s, keys, i++, r.action, r.key, r.pad, {1, 1, 1, 1});
    hint(s, keys, "Press any key or tap to continue");
    rb::GameObject& touch = face(s, panel, "ControlsCardTouch");
    i = 0;
    for (const TouchRow& r : kTouchRows) touchRow(s, touch, i++, r);
    hint(s, touch, "Tap to continue");
    // showControls() does nothing without `card`, and skips a face whose pointer is null.
    script.card = &canvas;
    script.keysFace = &keys;
    script.touchFace = &touch;
    // Only the canvas is hidden here. Both faces stay active beneath it until showControls()
    // leaves just one of them on.
    canvas.setActive(false);
    return script;
}
