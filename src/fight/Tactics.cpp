#include "fight/Tactics.h"

#include <cmath>

#include "fight/FightRules.h"

namespace {

// Root-to-root distances (metres) at which blows reach the other fighter.
constexpr float kPunchReach = 1.55f;      // a punch lands from here in
constexpr float kKickReach = 2.75f;       // a kick, of one kind or another, from here in
constexpr float kFoePunchReach = 1.7f;    // a seen punch is a threat within this
constexpr float kFoeKickReach = 2.9f;     // a seen kick is a threat within this
constexpr float kCloseIn = 1.35f;         // where it waits for a reeling player to recover
constexpr float kKickLengthFrom = 1.85f;  // out of a punch's reach, in a kick's
constexpr float kKickLengthTo = 2.35f;
constexpr float kBlowDangerSeconds = 0.45f;  // a blow can land until this long after it began
constexpr float kNeverLandsSeconds = 0.2f;   // a blow replaced sooner than this never lands
constexpr int kSpamBlows = 2;                // so many of those in a row: the player is only flailing
constexpr float kPunishSeconds = 0.7f;       // an opening lasts this long
constexpr float kKickInsteadOfPunch = 0.35f;  // within a punch's reach, it kicks this often
constexpr int kSpellDamageAtLeast = 20;
constexpr float kSpentSeconds = 0.4f;   // its own blow has landed or missed by then
constexpr float kCoverSeconds = 0.35f;  // it covers up this long after a blow of its own

}  // namespace

TacticsStyle TacticsStyle::tough() { return {16, 0.65f, 0.55f, 1.0f, 2.0f, 2.6f, 0.5f}; }
TacticsStyle TacticsStyle::champion() { return {14, 0.8f, 0.9f, 0.6f, 1.3f, 2.0f, 0.7f}; }

Tactics::Tactics(const TacticsStyle& style, std::uint32_t seed) : style_(style), rng_(seed) {
    if (style_.reactionSteps < 10) style_.reactionSteps = 10;
}

// Mapped by hand from the generator's 32 bits, not by a standard distribution, whose numbers
// differ between standard libraries: a bout replays alike on the desktop and in the browser.
float Tactics::unit() { return static_cast<float>(static_cast<double>(rng_()) / 4294967296.0); }  // [0, 1)
bool Tactics::chance(float p) { return unit() < p; }
float Tactics::between(float lo, float hi) { return lo + (hi - lo) * unit(); }

// A new blow of the player's: whether it replaced the last before that could land, and whether to
// guard it.
void Tactics::noteBlow(const FighterSight& foe) {
    if (!foe.attacking() || foe.blowStart == lastBlowStart_) return;
    const bool replaced = lastBlowStart_ > 0 && foe.blowStart - lastBlowStart_ < kNeverLandsSeconds;
    quickReplacements_ = replaced ? quickReplacements_ + 1 : 0;
    lastBlowStart_ = foe.blowStart;
    guardThisBlow_ = chance(style_.guardChance);
}

// A blow of the player's that can still land here; one flailing player's blows are replaced
// before they ever could.
bool Tactics::threatened(const FighterSight& foe, float d, float now) const {
    if (!foe.attacking() || quickReplacements_ >= kSpamBlows) return false;
    const float reach = foe.kicking ? kFoeKickReach : kFoePunchReach;
    return d < reach && now - foe.blowStart < kBlowDangerSeconds;
}

// The player swung and cannot have hit: out of reach, or the blow is spent.
bool Tactics::opening(const FighterSight& foe, float d, float now) const {
    if (!foe.attacking()) return false;
    const float reach = foe.kicking ? kFoeKickReach : kFoePunchReach;
    return d >= reach || now - foe.blowStart >= kBlowDangerSeconds || quickReplacements_ >= kSpamBlows;
}

// A punch only answers an opening from close by; otherwise it kicks, which reaches from any
// distance it fights at.
Intent Tactics::strike(float d, float now, bool punishing) {
    nextAttack_ = now + between(style_.attackMinSeconds, style_.attackMaxSeconds);
    lastStrike_ = now;
    punishUntil_ = 0;
    return punishing && d <= kPunchReach && !chance(kKickInsteadOfPunch) ? Intent::Punch : Intent::Kick;
}

Intent Tactics::decide(const FighterSight& self, const FighterSight& foe, float now) {
    if (self.down() || foe.down()) return Intent::Wait;
    const float d = std::fabs(self.x - foe.x);
    noteBlow(foe);
    // A fighter in the air kicks down from above, sooner than a reaction could answer: while it
    // is up and in reach, the guard stays up.
    const bool airborneThreat = foe.jumping && d < kFoeKickReach;
    if ((threatened(foe, d, now) && guardThisBlow_) || airborneThreat) {
        guarding_ = true;
        return Intent::Guard;
    }
    // The guarded blow is spent, or the player missed: answer while it recovers.
    if ((guarding_ || opening(foe, d, now)) && punishUntil_ < now && chance(style_.punishChance))
        punishUntil_ = now + kPunishSeconds;
    guarding_ = false;
    // Its own blow has had its chance: it covers up while the player is close enough to punish.
    const bool spent = self.attacking() && now - self.blowStart > kSpentSeconds;
    // A blow into a guard is always covered after, since the guard can drop into a punch at once.
    if (self.attacking() && self.blowStart != coveredBlow_) {
        coveredBlow_ = self.blowStart;
        coverThisBlow_ = foe.blocking || chance(style_.coverChance);
    }
    if (spent && coverThisBlow_ && d < kFoePunchReach && !foe.reeling) {
        coverUntil_ = now + kCoverSeconds;
        return Intent::Guard;
    }
    if (self.attacking() || self.reeling) return Intent::Wait;
    if (now < coverUntil_ && d < kFoePunchReach && !foe.reeling && !foe.blocking) return Intent::Guard;
    if (self.confidence >= FightRules::kFullConfidence && !foe.spelling && !foe.jumping &&
        (foe.health <= kSpellDamageAtLeast || foe.confidence < FightRules::kFullConfidence || chance(0.05f)))
        return Intent::Cast;
    if (foe.reeling) return d > kCloseIn ? Intent::Approach : Intent::Wait;  // no blow lands on it now
    const bool punishing = now < punishUntil_;
    const bool restless = now - lastStrike_ > style_.pressureSeconds;
    const bool ready = punishing || restless || now >= nextAttack_;
    // A guarding player can drop its guard and punch faster than it could be seen: it is kept at a
    // kick's length, and only kicked from there.
    if (foe.blocking && d < kKickLengthFrom) return Intent::Retreat;
    const bool guardUp = foe.blocking && !restless && !punishing;
    if (ready && !guardUp && d <= kKickReach && !foe.jumping) return strike(d, now, punishing);
    // It fights from a kick's length, out of the player's punches.
    if (d < kKickLengthFrom) return Intent::Retreat;
    return d > kKickLengthTo ? Intent::Approach : Intent::Wait;
}
