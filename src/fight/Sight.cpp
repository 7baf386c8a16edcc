/*
 * Snapshots a fighter into a plain record and keeps the latest ones in a ring, which hands back
 * the one made a fixed number of records ago.
 */
#include "fight/Sight.h"

#include "fight/PlayerScript.h"
#include "platform/core/GameObject.h"

FighterSight sightOf(const PlayerScript& p) {
    FighterSight s;
    s.x = p.transform().position().x;
    s.fisting = p.fisting;
    s.kicking = p.kicking;
    s.blocking = p.blocking;
    s.jumping = p.jumping;
    s.spelling = p.spelling;
    s.dying = p.dying;
    s.winning = p.winning;
    s.reeling = p.beinghitonbody || p.beinghitonhead;
    s.steppingIn = p.movingforward;
    s.steppingBack = p.movingbackward;
    s.blowStart = p.fisting ? p.stampOf(Action::Fist) : p.kicking ? p.stampOf(Action::Kick) : 0.0f;
    s.health = p.health;
    s.confidence = p.confidence;
    return s;
}

// One slot more than the delay: 12 steps need 13, for the newest record and the 12 before it.
SightDelay::SightDelay(int steps) : ring_(static_cast<std::size_t>(steps < 1 ? 1 : steps) + 1) {}

void SightDelay::record(const FighterSight& now) {
    ring_[next_] = now;
    // Now marks the slot to be overwritten next, which in a full ring holds the oldest record.
    next_ = (next_ + 1) % ring_.size();
    if (count_ < ring_.size()) ++count_;
}

const FighterSight* SightDelay::seen() const {
    // The oldest record kept is `steps` before the newest once the ring is full.
    return count_ < ring_.size() ? nullptr : &ring_[next_];
}
