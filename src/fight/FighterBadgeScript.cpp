/*
 * Shows the selected candidate's portrait and name on a fighter's badge when it starts.
 */
#include "fight/FighterBadgeScript.h"

#include "data/ConstantsScript.h"
#include "platform/ui/Widgets.h"

namespace {

constexpr const char* kPortraitSize = "_64";

}  // namespace

void FighterBadgeScript::start() {
    // Any number other than 1 shows the second player's choice.
    const auto& who = playernumber == 1 ? ConstantsScript::selectedPlayer1 : ConstantsScript::selectedPlayer2;
    if (!who) return;
    if (portrait) {
        portrait->sprite = "portrait_" + who->prefabname + kPortraitSize;
        portrait->color = {1, 1, 1, 1};
    }
    if (name) name->text = who->name;
}
