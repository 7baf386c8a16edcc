/*
 * Condenses a fighter's state into a snapshot and hands snapshots back a fixed number of records
 * late, from a ring that overwrites its oldest.
 */
#include "fight/Sight.h"

FighterSight sightOf(const FighterState& p, float x) {
    using namespace ActionFlag;
    FighterSight s;
    s.x = x;
    s.fisting = p.any(fisting);
    s.kicking = p.any(kicking);
    s.blocking = p.any(blocking);
    s.jumping = p.any(jumping);
    s.spelling = p.any(spelling);
    s.dying = p.any(dying);
    s.winning = p.any(winning);
    s.reeling = p.any(reeling);
    s.steppingIn = p.any(movingforward);
    s.steppingBack = p.any(movingbackward);
    s.blowStart = s.fisting ? p.timeSinceLastFist : s.kicking ? p.timeSinceLastKick : 0.0f;
    s.health = p.health;
    s.confidence = p.confidence;
    return s;
}

// One slot more than the delay: 3 steps need 4 slots, the newest record and the three before it.
SightDelay::SightDelay(int steps) : ring_(static_cast<std::size_t>(steps < 1 ? 1 : steps) + 1) {}

void SightDelay::record(const FighterSight& now) {
    ring_[next_] = now;
    next_ = (next_ + 1) % ring_.size();
    if (count_ < ring_.size()) ++count_;
}

// The pointer leads into the ring, and the next record() overwrites that slot.
const FighterSight* SightDelay::seen() const {
    // The oldest record kept is `steps` before the newest once the ring is full.
    return count_ < ring_.size() ? nullptr : &ring_[next_];
}
