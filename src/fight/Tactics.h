#pragma once
// How the harder computers fight: from their own state now and what they saw of the player a
// reaction time ago, one intent a tick. They take the fight to the player: walk in to a kick's
// length (out of the player's punches, which land from closer) and strike on a rhythm of their
// own, into a guard too rather than stand off; guard a blow they have seen coming while it can
// still land (blows replaced before they could land are no threat, and a fighter in the air is
// guarded against while it is up); answer a guarded or missed blow while the player recovers;
// cover up after a blow of their own, always after one into a guard; and cast when the spell is
// full. Tough and Champion are this with their own style.
#include <cstdint>
#include <random>

#include "fight/Sight.h"

struct TacticsStyle {
    int reactionSteps;       // game steps between seeing and acting (never under 10)
    float guardChance;       // a seen blow that can still land is guarded
    float punishChance;      // the opening a guarded or missed blow leaves is taken
    float attackMinSeconds;  // between its own blows, when nothing calls for one sooner
    float attackMaxSeconds;
    float pressureSeconds;   // the longest it goes without striking while the player is in reach
    float coverChance;       // after a blow of its own at an open player, it covers up while close

    static TacticsStyle tough();
    static TacticsStyle champion();
};

enum class Intent { Wait, Approach, Retreat, Guard, Punch, Kick, Cast };

class Tactics {
public:
    Tactics(const TacticsStyle& style, std::uint32_t seed);

    // `self` as it is now, `foe` as it was seen; `now` in level time.
    Intent decide(const FighterSight& self, const FighterSight& foe, float now);
    const TacticsStyle& style() const { return style_; }

private:
    void noteBlow(const FighterSight& foe);
    bool threatened(const FighterSight& foe, float distance, float now) const;
    bool opening(const FighterSight& foe, float distance, float now) const;
    Intent strike(float distance, float now, bool punishing);
    float unit();  // [0, 1), the same numbers with every standard library
    bool chance(float p);
    float between(float lo, float hi);

    TacticsStyle style_;
    std::mt19937 rng_;
    float lastBlowStart_ = 0;  // of the player's blow seen last
    int quickReplacements_ = 0;  // the player's blows in a row replaced before they could land
    bool guardThisBlow_ = false;
    bool guarding_ = false;
    float punishUntil_ = 0;
    float nextAttack_ = 0;
    float lastStrike_ = 0;
    float coverUntil_ = 0;
    float coveredBlow_ = -1;  // the start of its own blow the cover was rolled for
    bool coverThisBlow_ = false;
};
