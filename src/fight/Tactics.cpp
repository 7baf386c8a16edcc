#include "fight/Tactics.h"

#include <cmath>

#include "fight/FightRules.h"

namespace {

// Root-to-root distances (metres) at which the blows reach the body.
constexpr float kPunchReach = 1.45f;   // a punch of ours lands from here in
constexpr float kKickFrom = 1.75f, kKickTo = 2.25f;  // a medium kick of ours
constexpr float kFoePunchReach = 1.65f;  // a seen punch is a threat within this
constexpr float kFoeKickReach = 2.75f;   // a seen kick is a threat within this
constexpr float kSafeDistance = 1.9f;    // out of a punch's reach, with room
constexpr float kMarginMetres = 0.1f;
constexpr float kBlowDangerSeconds = 0.45f;  // a blow is over this long after it began
constexpr float kSameRhythmSeconds = 0.2f;   // two periods this close are one rhythm
constexpr float kLongestRhythm = 2.5f;       // slower than this is no rhythm to read
constexpr float kGuardEarlySeconds = 0.12f;  // an expected blow is guarded this much before it
constexpr float kGuardLateSeconds = 0.45f;   // ... and until this much after
constexpr int kBusyBlows = 3;          // an opponent with this many blows in a row keeps swinging
constexpr float kBusySeconds = 1.5f;   // ... each within this of the one before
constexpr int kSpellDamageAtLeast = 20;

}  // namespace

TacticsStyle TacticsStyle::tough() { return {16, 0.6f, 1.0f, 2.0f, 0.55f, 0.4f, 4}; }
TacticsStyle TacticsStyle::champion() { return {12, 0.95f, 0.6f, 1.3f, 0.9f, 0.6f, 3}; }
TacticsStyle TacticsStyle::skilledPlayer() { return {12, 0.97f, 0.5f, 1.1f, 0.95f, 0.6f, 3}; }

Tactics::Tactics(const TacticsStyle& style, std::uint32_t seed) : style_(style), rng_(seed) {
    if (style_.reactionSteps < 10) style_.reactionSteps = 10;
}

bool Tactics::chance(float p) { return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_) < p; }
float Tactics::between(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }

void Tactics::noteBlow(const FighterSight& foe, float now) {
    recentBlows_ = lastBlowStart_ > 0 && now - lastBlowStart_ < kBusySeconds ? recentBlows_ : 0;
    if (!foe.attacking() || foe.blowStart == lastBlowStart_) return;
    ++recentBlows_;
    const float period = foe.blowStart - lastBlowStart_;
    repeats_ = (lastBlowStart_ > 0 && std::fabs(period - lastPeriod_) < kSameRhythmSeconds) ? repeats_ + 1 : 0;
    lastPeriod_ = period;
    lastBlowStart_ = foe.blowStart;
    guardThisBlow_ = chance(style_.guardChance);
}

// The opponent has struck in one rhythm often enough: the next blow is due about now.
bool Tactics::expectsBlow(float now, float distance) const {
    if (repeats_ < style_.readAfter || lastPeriod_ > kLongestRhythm || distance > kFoeKickReach) return false;
    float due = lastBlowStart_ + lastPeriod_;
    while (due + kGuardLateSeconds < now) due += lastPeriod_;
    return now >= due - kGuardEarlySeconds && now <= due + kGuardLateSeconds;
}

Intent Tactics::strike(float distance, float now) {
    nextAttack_ = now + between(style_.attackMinSeconds, style_.attackMaxSeconds);
    retreatRolled_ = retreating_ = false;
    return distance <= kPunchReach ? Intent::Punch : Intent::Kick;
}

Intent Tactics::decide(const FighterSight& self, const FighterSight& foe, float now) {
    if (self.down() || foe.down()) return Intent::Wait;
    const float d = std::fabs(self.x - foe.x);
    noteBlow(foe, now);
    const bool inReach = d < (foe.kicking ? kFoeKickReach : kFoePunchReach);
    const bool threatened = foe.attacking() && inReach && now - foe.blowStart < kBlowDangerSeconds;
    if ((threatened && guardThisBlow_) || expectsBlow(now, d)) {
        wasGuarding_ = true;
        return Intent::Guard;
    }
    // The blow we guarded is over: strike back while the opponent recovers.
    const bool punish = wasGuarding_ && !foe.blocking && !foe.reeling && d <= kKickTo;
    wasGuarding_ = false;
    if (punish && chance(style_.counterChance)) return strike(d, now);
    if (self.attacking()) return Intent::Wait;
    // The spell pays while the opponent neither casts nor jumps; best as the finishing blow or
    // when the opponent cannot answer with its own.
    if (self.confidence >= FightRules::kFullConfidence && !foe.spelling && !foe.jumping &&
        (foe.health <= kSpellDamageAtLeast || foe.confidence < FightRules::kFullConfidence || chance(0.05f)))
        return Intent::Cast;
    if (foe.reeling) return d > kPunchReach ? Intent::Approach : Intent::Wait;  // no blow lands on it now
    // Blows pass under a fighter in the air, while its kicks come down: keep out of their reach.
    if (foe.jumping) return d < kFoeKickReach + kMarginMetres ? Intent::Retreat : Intent::Wait;
    // Against an opponent that keeps swinging, fight from a kick's length, out of its punches.
    const bool keepAway = recentBlows_ >= kBusyBlows;
    const float far = keepAway ? kKickTo - 0.05f : kPunchReach;
    const float near = keepAway ? kKickFrom + 0.05f : 0.0f;
    const bool ready = now >= nextAttack_;
    if (ready && !foe.blocking && d <= kPunchReach && !keepAway) return strike(d, now);
    if (ready && !foe.blocking && d >= kKickFrom && d <= kKickTo) return strike(d, now);
    if (!ready && !keepAway) {
        if (!retreatRolled_) {
            retreating_ = chance(style_.retreatChance);
            retreatRolled_ = true;
        }
        if (retreating_ && d < kSafeDistance) return Intent::Retreat;
        if (retreating_) return Intent::Wait;
    }
    if (d < near) return Intent::Retreat;
    return d > far ? Intent::Approach : Intent::Wait;
}
