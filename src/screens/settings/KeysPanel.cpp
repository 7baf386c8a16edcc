#include "screens/settings/KeysPanel.h"

#include <string>

#include "screens/settings/KeysPanelScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Widgets.h"
#include "screens/shared/MenuUi.h"

namespace {

// The actions in three columns of three rows, so that every key's button keeps a finger's touch
// target (88 reference pixels are 44 points on the smallest phone) a finger's gap from the next.
constexpr int kPanelOrder = 11;  // over the settings panel
const rb::Vec2 kPanelSize{1180, 600};
constexpr float kPanelY = 40;  // clear of the banner at the bottom
constexpr float kTitleSize = 54;
constexpr float kRowSize = 26;
constexpr int kRows = 3;
constexpr float kRowPitch = 108;
constexpr float kFirstRowY = 150;   // reference pixels above the panel's centre
constexpr float kColumnPitch = 390;  // between the columns' middles
constexpr float kLabelX = -95;       // from the column's middle
constexpr float kLabelWidth = 170;
constexpr float kKeyX = 90;
const rb::Vec2 kKeyButton{200, 56};
constexpr float kNoticeSize = 22;

}  // namespace

KeysPanelScript& addKeysPanel(rb::Scene& s, rb::GameObject& holder) {
    auto& script = holder.addComponent<KeysPanelScript>();
    rb::GameObject& canvas = menuui::canvas(s, "KeysCanvas");
    canvas.getComponent<rb::Canvas>()->sortingOrder = kPanelOrder;
    rb::GameObject& panel = menuui::dialog(s, canvas, "Keys", {{0.5f, 0.5f}, {0, kPanelY}, kPanelSize}).panel;
    menuui::text(s, panel, "KeysTitle", {{0.5f, 1}, {0, -48}, {700, 70}}, "Keys", kTitleSize).title = true;
    for (std::size_t i = 0; i < rb::kBoundActions; ++i) {
        const auto a = static_cast<rb::BoundAction>(i);
        std::string name(rb::actionName(a));
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
        const float column = static_cast<float>(static_cast<int>(i) / kRows - 1) * kColumnPitch;
        const float y = kFirstRowY - kRowPitch * static_cast<float>(static_cast<int>(i) % kRows);
        menuui::text(s, panel, "Key" + name + "Label", {{0.5f, 0.5f}, {column + kLabelX, y}, {kLabelWidth, 60}},
                     std::string(rb::actionLabel(a)), kRowSize)
            .align = rb::Text::Align::Left;
        rb::Button& b = menuui::button(s, panel, "Key" + name + "Button", {{0.5f, 0.5f}, {column + kKeyX, y}, kKeyButton},
                                       "", holder, "bind" + name);
        script.keyLabels[i] = b.gameObject().children().front()->getComponent<rb::Text>();
    }
    script.notice = &menuui::text(s, panel, "KeysNotice", {{0.5f, 0}, {0, 128}, {760, 40}}, "", kNoticeSize);
    menuui::button(s, panel, "KeysDefault", {{0.5f, 0}, {-145, 50}, {240, 64}}, "Default keys", holder, "resetKeys");
    menuui::button(s, panel, "KeysDone", {{0.5f, 0}, {145, 50}, {240, 64}}, "Done", holder, "closeKeys");
    script.panel = &canvas;
    canvas.setActive(false);
    return script;
}
