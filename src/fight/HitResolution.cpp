/*
 * Settles a contact by rewriting both FighterStates in place; the action flags are read but not
 * changed. A blow is first tested against the struck fighter's guard and reeling flags, a spell is
 * not. What gets through raises the striker's confidence, lowers the other's, takes health and
 * adds score. The outcome tells the caller whether to play a reaction or a knock-out.
 */
#include "fight/HitResolution.h"

#include "platform/core/Random.h"

namespace {

using FightRules::kFullConfidence;
constexpr int kHeadScorePerDamage = 23, kBodyScorePerDamage = 15, kSpellScorePerDamage = 25;

// range() leaves out its upper bound, so draw(7, 13) asks for 7 to 14 and 13 can come up.
int draw(int from, int to) { return rb::Random::range(from, to + 1); }
int atMostFull(int c) { return c > kFullConfidence ? kFullConfidence : c; }
int atLeastZero(int c) { return c < 0 ? 0 : c; }
// A scoreFactor times a drawn number, as a 32-bit float, truncated towards zero.
int scaled(float factor, int n) { return static_cast<int>(factor * static_cast<float>(n)); }

// Health down by `damage`; at 0 it stays 0 and the fighter is knocked out.
bool takeDamage(FighterState& struck, int damage) {
    struck.health -= damage;
    if (struck.health > 0) return false;
    struck.health = 0;
    return true;
}

}  // namespace

HitOutcome HitResolution::headBlow(FighterState& self, FighterState& o, std::string_view struckName) {
    HitOutcome out;
    // Guard comes before reeling, and both return before any draw, so a stopped blow uses up no
    // random numbers.
    if (o.isBlocking()) {
        out.kind = HitOutcome::Kind::Blocked;
        out.log.push_back("*******>>>>>>>>BLOCK SUCCESSFUL");
        return out;
    }
    if (o.any(ActionFlag::reeling)) {
        out.log.push_back("Hit head ignored on " + std::string(struckName));
        return out;
    }
    out.kind = HitOutcome::Kind::Landed;
    out.log.push_back("Executing hit head on " + std::string(struckName));
    const float f = self.scoreFactor;
    // Truncated after the float sum and difference.
    self.confidence =
        atMostFull(static_cast<int>(static_cast<float>(self.confidence) + f * static_cast<float>(draw(15, 24))));
    // Confidence 50, factor 1.5 and a draw of 15 give 50 - 22.5 = 27.5, kept as 27; bodyBlow()
    // would give 28, since it takes off a truncated 22.
    o.confidence = atLeastZero(static_cast<int>(static_cast<float>(o.confidence) - f * static_cast<float>(draw(15, 24))));
    const int damage = scaled(f, draw(7, 13));
    // Score counts the whole damage, even beyond the health left: damage 10 on health 3 still
    // earns 230.
    self.score += kHeadScorePerDamage * damage;
    out.knockOut = takeDamage(o, damage);
    return out;
}

HitOutcome HitResolution::bodyBlow(FighterState& self, FighterState& o) {
    HitOutcome out;
    if (o.isBlocking()) out.kind = HitOutcome::Kind::Blocked;
    if (o.isBlocking() || o.any(ActionFlag::reeling)) return out;
    out.kind = HitOutcome::Kind::Landed;
    out.log.push_back("*** body hit *****");
    const float f = self.scoreFactor;
    // Truncated before the sum and difference.
    self.confidence = atMostFull(self.confidence + scaled(f, draw(15, 24)));
    o.confidence = atLeastZero(o.confidence - scaled(f, draw(15, 24)));
    const int damage = scaled(f, draw(5, 9));
    self.score += kBodyScorePerDamage * damage;
    out.knockOut = takeDamage(o, damage);
    return out;
}

// The roles are turned round: `self` is the struck fighter and the caster's factor scales
// everything. The outcome is Landed with one log line on every path, which
// PlayerScript::spellHit() relies on.
HitOutcome HitResolution::spellHit(FighterState& self, FighterState& caster) {
    HitOutcome out;
    out.kind = HitOutcome::Kind::Landed;
    out.log.push_back("*** spell hit *****");
    const float g = caster.scoreFactor;
    self.confidence = atLeastZero(self.confidence - scaled(g, draw(25, 29)));
    caster.confidence = atMostFull(caster.confidence + scaled(g, draw(15, 24)));
    const int damage = scaled(g, draw(20, 24));
    caster.score += kSpellScorePerDamage * damage;
    out.knockOut = takeDamage(self, damage);
    return out;
}
