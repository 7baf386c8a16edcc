#pragma once
// The player's commands: the stick ("Horizontal", "Vertical"), the on-screen buttons ("fist",
// "kick", "block") and the keys (arrows, A, S, D, F), read in a fixed order so that the action
// started last in a tick is the one that runs; and the run-outs of the player's actions. A held
// stick walks step after step, and a held block guards from one block to the next.
#include "fight/CommandSource.h"

class PlayerInput : public CommandSource {
public:
    void decide(PlayerScript& fighter) override;
    void runOuts(PlayerScript& fighter) override;
};
