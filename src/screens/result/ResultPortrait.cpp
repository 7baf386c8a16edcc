/*
 * Fills in the winner's portrait and name once, in the first update that finds the result canvas
 * enabled. The winner is the first fighter if he has health left, else the second.
 */
#include "screens/result/ResultPortrait.h"

#include <string>

#include "data/GameSession.h"
#include "fight/ControllerScript.h"
#include "fight/PlayerScript.h"
#include "platform/ui/Widgets.h"

namespace {

constexpr const char* kPortraitSize = "_128";

// First name over the rest, so that a long name stays under the portrait, clear of the stars.
std::string stackedName(const std::string& full) {
    // Only the first space breaks the line: "Ann Lee Fox" becomes "Ann" over "Lee Fox".
    const std::size_t space = full.find(' ');
    if (space == std::string::npos) return full;
    return full.substr(0, space) + "\n" + full.substr(space + 1);
}

}  // namespace

void ResultPortrait::update() {
    if (shown_ || !director || !resultCanvas || !resultCanvas->enabled() || !portrait) return;
    shown_ = true;
    const bool playerWon = director->fighter1().health > 0;
    const auto& winner = playerWon ? session_.campaign().selectedPlayer1 : session_.campaign().selectedPlayer2;
    // shown_ is already set, so without a selected fighter the portrait stays as it was.
    if (!winner) return;
    portrait->sprite = "portrait_" + winner->prefabname + kPortraitSize;
    portrait->color = {1, 1, 1, 1};
    if (name) name->text = stackedName(winner->name);
}
