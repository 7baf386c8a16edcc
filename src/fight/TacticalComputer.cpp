/*
 * Each tick records the opponent, lets the tactics choose an intent from the delayed sight of it
 * and the fighter's own current state, and turns that intent into orders.
 */
#include "fight/TacticalComputer.h"

using namespace ActionFlag;
using FightRules::kStepForce;

// The delay is read back from tactics_, which raises reaction steps under 10, and not from the
// argument; tactics_ must therefore stay declared before sight_.
TacticalComputer::TacticalComputer(const TacticsStyle& style, std::uint32_t seed)
    : tactics_(style, seed), sight_(tactics_.style().reactionSteps) {}

FighterCommand TacticalComputer::decide(const BoutView& v) {
    sight_.record(sightOf(v.other.state, v.other.position.x));
    const FighterSight* seen = sight_.seen();
    // Until the delay has filled there is nothing seen to act on, so it waits.
    const Intent intent = seen ? tactics_.decide(sightOf(v.self.state, v.self.position.x), *seen, v.now) : Intent::Wait;
    return carryOut(v, intent);
}

FighterCommand TacticalComputer::carryOut(const BoutView& v, Intent intent) {
    FighterCommand c;
    c.runOuts = RunOutRules::Computer;
    c.holdGuard = intent == Intent::Guard;  // a guard it means to keep holds from one block to the next
    const FighterState& self = v.self.state;
    // Uses current positions, not the delayed sight; at equal x it counts as facing +x.
    const float towards = v.self.position.x > v.other.position.x ? -1.0f : 1.0f;
    const bool busy = self.any(fisting | kicking | blocking | spelling);
    auto& o = c.orders;
    // Reeling from a blow keeps the next one off; only a guard is worth ending it for.
    if (self.any(reeling) && intent != Intent::Guard) return c;
    switch (intent) {
        case Intent::Guard: o.push_back(Order::act(Action::Block)); break;
        case Intent::Punch: o.push_back(Order::act(Action::Fist).announcing("AI FIST")); break;
        case Intent::Kick: o.push_back(Order::act(Action::Kick).announcing("AI KICK")); break;
        case Intent::Cast:
            if (!busy) o.push_back(Order::act(Action::Spell));
            break;
        case Intent::Approach:
            if (busy) break;
            o.push_back(Order::act(Action::Forward));
            // Scaled by the frame time, so the push adds up alike at different frame rates.
            o.push_back(Order::push({towards * kStepForce * v.frameTime, 0, 0}));
            break;
        case Intent::Retreat:
            // A block, unlike a blow or a spell, may be left by stepping back.
            if (busy && !self.any(blocking)) break;
            o.push_back(Order::act(Action::Backward));
            o.push_back(Order::push({-towards * kStepForce * v.frameTime, 0, 0}));
            break;
        case Intent::Wait:
            // Idle is ordered only when no other action is under way, so that waiting cuts nothing
            // short.
            if (!busy && !self.any(jumping | movingforward | movingbackward | reeling))
                o.push_back(Order::act(Action::Idle));
            break;
    }
    return c;
}
