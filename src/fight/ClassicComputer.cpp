/*
 * Chooses a computer fighter's actions from its flags, distance and stamps, and sends it back to
 * idle when an action has played out. decide() gives each command at once and reads the flags
 * afresh for the next test, so whatever a command changes counts for the tests after it. No state
 * is kept here: the cool-downs rest on the fighter's own stamps.
 */
#include "fight/ClassicComputer.h"

#include "fight/PlayerScript.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace {

constexpr float kStepForce = 500.0f;  // per second of frame time
constexpr float kApproach = 1.5f;     // steps forward while farther apart than this (metres)
constexpr int kFullConfidence = 100;

}  // namespace

bool ClassicComputer::cooldownOver(float stamp, float now, int minSeconds, int maxSeconds) {
    if (stamp == 0) return true;
    // The + 1 makes maxSeconds itself a possible draw: 3 and 5 give 3, 4 or 5. At 3.5 seconds only
    // a 3 passes, but a new draw each tick makes a pass soon after the minimum likely.
    return now - stamp > static_cast<float>(rb::Random::range(minSeconds, maxSeconds + 1));
}

void ClassicComputer::decide(PlayerScript& p) {
    const float now = p.levelTime();
    // Scaled by frame time, so a 0.02 s tick pushes with 10. At equal x the push goes to the
    // right.
    if (p.movingforward) p.push({(p.ownX() > p.otherX() ? -kStepForce : kStepForce) * p.frameTime(), 0, 0});
    if (!p.fisting && !p.kicking && !p.blocking && !p.dying && !p.beinghitonbody && !p.beinghitonhead &&
        !p.movingforward && !p.spelling && !p.movingbackward && !p.winning)
        p.command(Action::Idle);
    if (p.distance() > kApproach && !p.beinghitonbody && !p.beinghitonhead && !p.movingbackward && !p.dying &&
        !p.winning)
        p.command(Action::Forward);
    // Walking and jumping are not among the eight, so a blow may start during either.
    const auto eightClear = [&p] {
        return !p.fisting && !p.kicking && !p.blocking && !p.dying && !p.beinghitonbody && !p.beinghitonhead &&
               !p.spelling && !p.winning;
    };
    if (cooldownOver(p.stampOf(Action::Fist), now, 3, 5) && eightClear()) {
        rb::log("AI FIST");
        p.command(Action::Fist);
    }
    if (cooldownOver(p.stampOf(Action::Kick), now, 4, 5) && eightClear()) {
        rb::log("AI KICK");
        p.command(Action::Kick);
    }
    if (cooldownOver(p.stampOf(Action::Jump), now, 5, 7) && !p.fisting && !p.blocking && !p.dying &&
        !p.beinghitonbody && !p.beinghitonhead && !p.spelling && !p.winning)
        p.command(Action::Jump);
    const PlayerScript& o = p.other();
    // Answers the opponent's blow; of the fighter's own flags only dying and winning hold it back.
    if (cooldownOver(p.stampOf(Action::Block), now, 6, 9) && (o.fisting || o.kicking) && !p.dying && !p.winning)
        p.command(Action::Block);
    if (p.confidence >= kFullConfidence && cooldownOver(p.stampOf(Action::Spell), now, 3, 7) && !p.fisting &&
        !p.blocking && !p.dying && !p.beinghitonbody && !p.beinghitonhead && !p.spelling && !p.winning)
        p.command(Action::Spell);
}

void ClassicComputer::runOuts(PlayerScript& p) {
    if (p.movingbackward && p.hasRunOut(Action::Backward)) p.idle();
    if (p.movingforward && p.hasRunOut(Action::Forward)) p.idle();
    if (p.fisting && p.hasRunOut(Action::Fist)) p.idle();
    if (p.kicking && p.hasRunOut(Action::Kick)) p.idle();
    if (p.blocking && p.hasRunOut(Action::Block)) p.idle();
    if (p.dying && p.hasRunOut(Action::Die)) p.endFight();
    if (p.winning && p.hasRunOut(Action::Win)) p.endFight();
    if (p.beinghitonbody && p.hasRunOut(Action::HitBody)) p.idle();
    if (p.beinghitonhead && p.hasRunOut(Action::HitHead)) {
        rb::log("From Hit Head to Idle");
        p.idle();
    }
    if (p.jumping && p.hasRunOut(Action::Jump)) p.idle();
    if (p.spelling && p.hasRunOut(Action::Spell)) {
        rb::log("From Spelling Head to Idle");
        p.idle();
    }
}
