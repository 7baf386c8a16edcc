#include "fight/DelmeScript.h"

#include "data/ConstantsScript.h"
#include "platform/core/Log.h"
#include "platform/ui/Widgets.h"

void DelmeScript::awake() {
    rb::log("***Delme script awake");
    ConstantsScript::buildRoster();
    ConstantsScript::selectedPlayer1 = ConstantsScript::availableCharacters[0];
    ConstantsScript::selectedPlayer2 = ConstantsScript::availableCharacters[2];
    if (canvas1) canvas1->setEnabled(false);
    if (canvas2) canvas2->setEnabled(false);
    rb::log(">>>>>Delme awake done");
}
