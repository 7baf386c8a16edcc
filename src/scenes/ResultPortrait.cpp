/*
 * Fills in the winner's portrait and name once, on the first update that finds the result canvas
 * enabled.
 */
#include "scenes/ResultPortrait.h"

#include "data/ConstantsScript.h"
#include "fight/ControllerScript.h"
#include "fight/PlayerScript.h"
#include "platform/ui/Widgets.h"

namespace {

constexpr const char* kPortraitSize = "_128";

}  // namespace

void ResultPortrait::update() {
    if (shown_ || !director || !resultCanvas || !resultCanvas->enabled() || !portrait) return;
    // Set before the selection is checked, so a missing winner is not looked up again on later
    // updates.
    shown_ = true;
    // Only fighter 1's health decides: at zero or below, fighter 2's selection is shown.
    const bool playerWon = director->fighter1().health > 0;
    const auto& winner = playerWon ? ConstantsScript::selectedPlayer1 : ConstantsScript::selectedPlayer2;
    if (!winner) return;
    portrait->sprite = "portrait_" + winner->prefabname + kPortraitSize;
    portrait->color = {1, 1, 1, 1};
    if (name) name->text = winner->name;
}
