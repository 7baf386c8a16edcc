/*
 * Fills the portrait and the name once, at scene start, from the campaign's selected fighter; any
 * playernumber but 1 means the second, and with none selected both widgets stay untouched.
 */
#include "screens/fight/FighterBadgeScript.h"

#include "data/GameSession.h"
#include "platform/ui/Widgets.h"

namespace {

constexpr const char* kPortraitSize = "_64";

}  // namespace

void FighterBadgeScript::start() {
    const GameSession& session = session_;
    const auto& who = playernumber == 1 ? session.campaign().selectedPlayer1 : session.campaign().selectedPlayer2;
    if (!who) return;
    if (portrait) {
        portrait->sprite = "portrait_" + who->prefabname + kPortraitSize;
        portrait->color = {1, 1, 1, 1};
    }
    if (name) name->text = who->name;
}
