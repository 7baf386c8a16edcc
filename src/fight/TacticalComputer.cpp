#include "fight/TacticalComputer.h"

#include "fight/PlayerScript.h"
#include "platform/core/Log.h"

namespace {

constexpr float kStepForce = 500.0f;  // per second of frame time, as the classic computer's

}  // namespace

TacticalComputer::TacticalComputer(const TacticsStyle& style, std::uint32_t seed)
    : tactics_(style, seed), sight_(tactics_.style().reactionSteps) {}

void TacticalComputer::decide(PlayerScript& p) {
    sight_.record(sightOf(p.other()));
    const FighterSight* seen = sight_.seen();
    intent_ = seen ? tactics_.decide(sightOf(p), *seen, p.levelTime()) : Intent::Wait;
    carryOut(p, intent_);
}

void TacticalComputer::carryOut(PlayerScript& p, Intent intent) {
    const float towards = p.ownX() > p.otherX() ? -1.0f : 1.0f;
    const bool busy = p.fisting || p.kicking || p.blocking || p.spelling;
    // Reeling from a blow keeps the next one off; only a guard is worth ending it for.
    if ((p.beinghitonbody || p.beinghitonhead) && intent != Intent::Guard) return;
    switch (intent) {
        case Intent::Guard:
            p.command(Action::Block);
            return;
        case Intent::Punch:
            rb::log("AI FIST");
            p.command(Action::Fist);
            return;
        case Intent::Kick:
            rb::log("AI KICK");
            p.command(Action::Kick);
            return;
        case Intent::Cast:
            if (!busy) p.command(Action::Spell);
            return;
        case Intent::Approach:
            if (busy) return;
            p.command(Action::Forward);
            p.push({towards * kStepForce * p.frameTime(), 0, 0});
            return;
        case Intent::Retreat:
            if (busy && !p.blocking) return;
            p.command(Action::Backward);
            p.push({-towards * kStepForce * p.frameTime(), 0, 0});
            return;
        case Intent::Wait:
            if (!busy && !p.jumping && !p.movingforward && !p.movingbackward && !p.beinghitonbody &&
                !p.beinghitonhead)
                p.command(Action::Idle);
            return;
    }
}

void TacticalComputer::runOuts(PlayerScript& p) {
    const bool guarding = p.blocking && p.hasRunOut(Action::Block) && intent_ == Intent::Guard;
    classic_.runOuts(p);
    // A guard it means to keep holds from one block to the next, as a held block key does.
    if (guarding) p.command(Action::Block);
}
