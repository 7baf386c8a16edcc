#include "screens/settings/KeysPanel.h"

#include <string>

#include "screens/settings/KeysPanelScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Widgets.h"
#include "screens/shared/MenuUi.h"

namespace {

constexpr int kPanelOrder = 11;  // over the settings panel
const rb::Vec2 kPanelSize{820, 600};
constexpr float kPanelY = 40;  // clear of the banner at the bottom
constexpr float kTitleSize = 54;
constexpr float kRowSize = 26;
constexpr float kRowHeight = 50;
constexpr float kFirstRowY = 185;  // reference pixels above the panel's centre
constexpr float kLabelX = -170;
constexpr float kKeyX = 150;
const rb::Vec2 kKeyButton{260, 44};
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
        const float y = kFirstRowY - kRowHeight * static_cast<float>(i);
        menuui::text(s, panel, "Key" + name + "Label", {{0.5f, 0.5f}, {kLabelX, y}, {300, kRowHeight}},
                     std::string(rb::actionLabel(a)), kRowSize)
            .align = rb::Text::Align::Left;
        rb::Button& b = menuui::button(s, panel, "Key" + name + "Button", {{0.5f, 0.5f}, {kKeyX, y}, kKeyButton}, "",
                                       holder, "bind" + name);
        script.keyLabels[i] = b.gameObject().children().front()->getComponent<rb::Text>();
    }
    script.notice = &menuui::text(s, panel, "KeysNotice", {{0.5f, 0}, {0, 128}, {760, 40}}, "", kNoticeSize);
    menuui::button(s, panel, "KeysDefault", {{0.5f, 0}, {-130, 50}, {240, 64}}, "Default keys", holder, "resetKeys");
    menuui::button(s, panel, "KeysDone", {{0.5f, 0}, {130, 50}, {240, 64}}, "Done", holder, "closeKeys");
    script.panel = &canvas;
    canvas.setActive(false);
    return script;
}
