#pragma once
// The Tough and Champion computers: Tactics on what the computer saw of the player a reaction time
// ago, carried out through the same orders as the player's (a guard is held like a held block
// key, a step is the step animation helped by the classic computer's push), with the computer's
// run-outs.
#include "fight/CommandSource.h"
#include "fight/Sight.h"
#include "fight/Tactics.h"

class TacticalComputer : public CommandSource {
public:
    TacticalComputer(const TacticsStyle& style, std::uint32_t seed);
    FighterCommand decide(const BoutView& view) override;

private:
    static FighterCommand carryOut(const BoutView& v, Intent intent);

    Tactics tactics_;
    SightDelay sight_;
};
