/*
 * Builds the roster on waking and picks both fighters out of it by position, so it needs at least
 * three entries; a canvas left unset is skipped.
 */
#include "fight/DelmeScript.h"

#include "data/GameSession.h"
#include "platform/core/Log.h"
#include "platform/ui/Widgets.h"

void DelmeScript::awake() {
    rb::log("***Delme script awake");
    GameSession& session = session_;
    session.campaign().buildRoster();
    session.campaign().selectedPlayer1 = session.campaign().availableCharacters[0];
    session.campaign().selectedPlayer2 = session.campaign().availableCharacters[2];
    if (canvas1) canvas1->setEnabled(false);
    if (canvas2) canvas2->setEnabled(false);
    rb::log(">>>>>Delme awake done");
}
