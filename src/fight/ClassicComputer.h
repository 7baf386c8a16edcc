#pragma once
// The classic computer opponent: eight decisions a tick, each on a cool-down drawn afresh at every
// tick (punch 3-5 s, kick 4-5 s, jump 5-7 s, block 6-9 s against a blow under way, spell 3-7 s at
// full confidence), a step towards the player while farther apart than 1.5, and the computer's
// run-outs. It reads the player's fighter as it is now. It also drives the player's fighter in
// attract mode.
#include "fight/CommandSource.h"

class ClassicComputer : public CommandSource {
public:
    FighterCommand decide(const BoutView& view) override;
};
