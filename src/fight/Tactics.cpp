#include "fight/Tactics.h"

#include <cmath>

#include "fight/FightRules.h"

namespace {

// Root-to-root distances (metres) at which blows reach the other fighter.
constexpr float kPunchReach = 1.55f;      // a punch lands from here in
constexpr float kKickReach = 2.75f;       // a kick, of one kind or another, from here in
constexpr float kFoePunchReach = 1.7f;    // a seen punch is a threat within this
constexpr float kFoeKickReach = 2.9f;     // a seen kick is a threat within this
constexpr float kCloseIn = 1.35f;         // where it steps in to, to punch
constexpr float kKickLengthFrom = 1.85f;  // out of a punch's reach, in a kick's
constexpr float kKickLengthTo = 2.35f;
constexpr float kBlowDangerSeconds = 0.55f;  // a blow can land until this long after it began
constexpr float kNeverLandsSeconds = 0.2f;   // a blow replaced sooner than this never lands
constexpr int kSpamBlows = 2;                // so many of those in a row: the player is only flailing
constexpr int kBusyBlows = 3;                // a player with this many blows in a row keeps swinging
constexpr float kBusySeconds = 1.5f;         // ... each within this of the one before
constexpr float kPunishSeconds = 0.7f;       // an opening lasts this long
constexpr float kKickInsteadOfPunch = 0.35f;  // within a punch's reach, it kicks this often
constexpr int kSpellDamageAtLeast = 20;

}  // namespace

TacticsStyle TacticsStyle::tough() { return {16, 0.65f, 0.55f, 1.0f, 2.0f, 2.6f}; }
TacticsStyle TacticsStyle::champion() { return {12, 0.88f, 0.9f, 0.6f, 1.3f, 2.0f}; }

Tactics::Tactics(const TacticsStyle& style, std::uint32_t seed) : style_(style), rng_(seed) {
    if (style_.reactionSteps < 10) style_.reactionSteps = 10;
}

bool Tactics::chance(float p) { return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_) < p; }
float Tactics::between(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }

// A new blow of the player's: how soon it followed the last, and whether to guard it.
void Tactics::noteBlow(const FighterSight& foe, float now) {
    if (lastBlowStart_ > 0 && now - lastBlowStart_ > kBusySeconds) recentBlows_ = 0;
    if (!foe.attacking() || foe.blowStart == lastBlowStart_) return;
    const bool replaced = lastBlowStart_ > 0 && foe.blowStart - lastBlowStart_ < kNeverLandsSeconds;
    quickReplacements_ = replaced ? quickReplacements_ + 1 : 0;
    ++recentBlows_;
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

Intent Tactics::strike(float d, float now) {
    nextAttack_ = now + between(style_.attackMinSeconds, style_.attackMaxSeconds);
    lastStrike_ = now;
    punishUntil_ = 0;
    return d <= kPunchReach && !chance(kKickInsteadOfPunch) ? Intent::Punch : Intent::Kick;
}

Intent Tactics::decide(const FighterSight& self, const FighterSight& foe, float now) {
    if (self.down() || foe.down()) return Intent::Wait;
    const float d = std::fabs(self.x - foe.x);
    noteBlow(foe, now);
    if (threatened(foe, d, now) && guardThisBlow_) {
        guarding_ = true;
        return Intent::Guard;
    }
    // The guarded blow is spent, or the player missed: answer while it recovers.
    if ((guarding_ || opening(foe, d, now)) && punishUntil_ < now && chance(style_.punishChance))
        punishUntil_ = now + kPunishSeconds;
    guarding_ = false;
    if (self.attacking() || self.reeling) return Intent::Wait;
    if (self.confidence >= FightRules::kFullConfidence && !foe.spelling && !foe.jumping &&
        (foe.health <= kSpellDamageAtLeast || foe.confidence < FightRules::kFullConfidence || chance(0.05f)))
        return Intent::Cast;
    if (foe.reeling) return d > kCloseIn ? Intent::Approach : Intent::Wait;  // no blow lands on it now
    const bool punishing = now < punishUntil_;
    const bool restless = now - lastStrike_ > style_.pressureSeconds;
    const bool ready = punishing || restless || now >= nextAttack_;
    // Against a player who keeps swinging, fight from a kick's length, out of its punches.
    const bool keepAway = recentBlows_ >= kBusyBlows && !punishing;
    const bool guardUp = foe.blocking && !restless && !punishing;
    if (ready && !guardUp && d <= (keepAway ? kKickLengthTo : kKickReach) && !foe.jumping) return strike(d, now);
    if (keepAway && d < kKickLengthFrom) return Intent::Retreat;
    const float wanted = keepAway ? kKickLengthTo : kCloseIn;
    return d > wanted ? Intent::Approach : Intent::Wait;
}
