#pragma once
// The classic computer opponent: eight decisions a tick, each on a cool-down drawn afresh at every
// tick (punch 3-5 s, kick 4-5 s, jump 5-7 s, block 6-9 s against a blow under way, spell 3-7 s at
// full confidence), a step towards the player while farther apart than 1.5, and its run-outs.
// It also drives the player's fighter in attract mode.
#include "fight/CommandSource.h"

class ClassicComputer : public CommandSource {
public:
    void decide(PlayerScript& fighter) override;
    void runOuts(PlayerScript& fighter) override;

    // Whether a cool-down of [minSeconds, maxSeconds] from `stamp` is over at `now`: always for a
    // stamp of 0, else a threshold drawn at this call.
    static bool cooldownOver(float stamp, float now, int minSeconds, int maxSeconds);
};
