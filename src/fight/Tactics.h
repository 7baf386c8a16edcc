#pragma once
// How a fighter fights like a person: from its own state and what it saw of the opponent a
// reaction time ago, one intent a tick. It guards against a wind-up it has seen coming within
// reach, strikes back after a guarded blow, steps out of reach while its own blows cool down,
// reads a blow repeated in one rhythm and guards before the next, and casts when the spell pays.
// The Tough and Champion computers and the tests' skilled player are this, with their own style.
#include <cstdint>
#include <random>

#include "fight/Sight.h"

struct TacticsStyle {
    int reactionSteps;        // game steps between seeing and acting (never under 10)
    float guardChance;        // a seen wind-up within reach is guarded
    float attackMinSeconds;   // between its own blows
    float attackMaxSeconds;
    float counterChance;      // strikes back at once after a guarded blow
    float retreatChance;      // steps out of reach while its blows cool down
    int readAfter;            // the same blow in one rhythm this many times: the next is expected

    static TacticsStyle tough();
    static TacticsStyle champion();
    static TacticsStyle skilledPlayer();  // the tests' reference player
};

enum class Intent { Wait, Approach, Retreat, Guard, Punch, Kick, Cast };

class Tactics {
public:
    Tactics(const TacticsStyle& style, std::uint32_t seed);

    // `self` as it is now, `foe` as it was seen; `now` in level time.
    Intent decide(const FighterSight& self, const FighterSight& foe, float now);
    const TacticsStyle& style() const { return style_; }

private:
    void noteBlow(const FighterSight& foe, float now);
    bool expectsBlow(float now, float distance) const;
    Intent strike(float distance, float now);
    bool chance(float p);
    float between(float lo, float hi);

    TacticsStyle style_;
    std::mt19937 rng_;
    float lastBlowStart_ = 0, lastPeriod_ = 0;
    int repeats_ = 0;
    int recentBlows_ = 0;  // blows of the opponent in a row, each soon after the last
    bool guardThisBlow_ = false;
    bool wasGuarding_ = false;
    float nextAttack_ = 0;
    bool retreatRolled_ = false, retreating_ = false;
};
