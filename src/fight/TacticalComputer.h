#pragma once
// The Tough and Champion computers: Tactics on what the computer saw of the player a reaction time
// ago, carried out through the same commands as the player's (a guard is held like a held block
// key, a step is the step animation helped by the classic computer's push), with the classic run-outs.
#include "fight/ClassicComputer.h"
#include "fight/Sight.h"
#include "fight/Tactics.h"

class TacticalComputer : public CommandSource {
public:
    TacticalComputer(const TacticsStyle& style, std::uint32_t seed);
    void decide(PlayerScript& fighter) override;
    void runOuts(PlayerScript& fighter) override;

private:
    void carryOut(PlayerScript& p, Intent intent);

    Tactics tactics_;
    SightDelay sight_;
    ClassicComputer classic_;  // for its run-outs
    Intent intent_ = Intent::Wait;
};
