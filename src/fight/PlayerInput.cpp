#include "fight/PlayerInput.h"

#include "fight/PlayerScript.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace {

constexpr float kStickJump = 0.7f;    // "Vertical" above this jumps
constexpr float kArrowForce = 50.0f;  // per second of frame time
constexpr int kFullConfidence = 100;

bool blockHeld(const rb::Input& in) { return in.getButton("block") || in.getKey(rb::Key::D); }

}  // namespace

void PlayerInput::decide(PlayerScript& p) {
    const rb::Input& in = p.engine().input();
    if (in.getAxis("Vertical") > kStickJump) p.command(Action::Jump);
    const float h = in.getAxis("Horizontal");
    const bool busy = p.fisting || p.kicking || p.blocking || p.dying || p.beinghitonbody || p.beinghitonhead ||
                      p.spelling || p.jumping;
    if (h == 0) {
        if (!busy && !p.movingforward) p.command(Action::Idle);
    } else if (!busy) {
        const bool towardsOther = (h > 0) == (p.ownX() < p.otherX());
        p.command(towardsOther ? Action::Forward : Action::Backward);
    }
    if (in.getButton("fist")) p.command(Action::Fist);
    if (in.getButton("kick")) p.command(Action::Kick);
    if (in.getButton("block")) p.command(Action::Block);
    if (in.getKeyDown(rb::Key::UpArrow)) p.command(Action::Jump);
    if (in.getKey(rb::Key::LeftArrow)) p.push({-kArrowForce * p.frameTime(), 0, 0});
    if (in.getKey(rb::Key::RightArrow)) p.push({kArrowForce * p.frameTime(), 0, 0});
    if (in.getKeyDown(rb::Key::A)) p.command(Action::Fist);
    if (in.getKeyDown(rb::Key::S)) p.command(Action::Kick);
    if (in.getKeyDown(rb::Key::D)) p.command(Action::Block);
    // Like the spell button, the key casts only when the spell is offered.
    if (in.getKeyDown(rb::Key::F) && p.confidence >= kFullConfidence) p.command(Action::Spell);
}

void PlayerInput::runOuts(PlayerScript& p) {
    const rb::Input& in = p.engine().input();
    const float h = in.getAxis("Horizontal");
    // A step goes on while the stick still points its way: holding the stick walks.
    if (p.movingbackward && p.hasRunOut(Action::Backward)) {
        if (h == 0) p.idle();
        if ((h > 0 && p.ownX() < p.otherX()) || (h < 0 && p.ownX() >= p.otherX())) p.idle();
        if (p.movingbackward) p.keepStepping(Action::Backward);
    }
    if (p.movingforward && p.hasRunOut(Action::Forward)) {
        if (h == 0) p.idle();
        if ((h > 0 && p.ownX() >= p.otherX()) || (h < 0 && p.ownX() < p.otherX())) p.idle();
        if (p.movingforward) p.keepStepping(Action::Forward);
    }
    if (p.fisting && p.hasRunOut(Action::Fist)) p.idle();
    if (p.kicking && p.hasRunOut(Action::Kick)) p.idle();
    if (p.blocking && p.hasRunOut(Action::Block)) {
        p.idle();
        // A held guard holds: the next block starts in the same tick, leaving no step unguarded.
        if (blockHeld(in)) p.command(Action::Block);
    }
    if (p.dying && p.hasRunOut(Action::Die)) p.endFight();
    if (p.winning && p.hasRunOut(Action::Win)) p.endFight();
    if (p.beinghitonbody && p.hasRunOut(Action::HitBody)) p.idle();
    if (p.beinghitonhead && p.hasRunOut(Action::HitHead)) p.idle();
    // The player's jump ends as the computer's does, so that a jump is followed by walking again.
    if (p.jumping && p.hasRunOut(Action::Jump)) p.idle();
    if (p.spelling && p.hasRunOut(Action::Spell)) p.idle();
}
