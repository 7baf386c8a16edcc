#pragma once
// Everything the bout's rules keep of one fighter, in one small value: its fighter state, health,
// confidence and score, its counters, the action flags as one mask, and the stamps (the level
// time at which each action last started; 0: not since the fighter was created). A fighter's
// whole simulated state is this plus where its body stands; PlayerScript carries it and hands it
// out whole with state().
#include <cstdint>

#include "fight/FightRules.h"

// The action flags, one bit each. Each action sets its own flag and clears a fixed set of others
// (FighterActions); `bouncing` belongs to no action.
namespace ActionFlag {
using Mask = std::uint16_t;
inline constexpr Mask fisting = 1 << 0, kicking = 1 << 1, idling = 1 << 2, blocking = 1 << 3, dying = 1 << 4,
                      beinghitonbody = 1 << 5, beinghitonhead = 1 << 6, movingforward = 1 << 7,
                      movingbackward = 1 << 8, taunting = 1 << 9, spelling = 1 << 10, jumping = 1 << 11,
                      winning = 1 << 12, bouncing = 1 << 13;
inline constexpr int kActionFlags = 13;  // the bits the actions set and clear; bouncing is the 14th
inline constexpr Mask kActions = (1 << kActionFlags) - 1;
inline constexpr Mask reeling = beinghitonbody | beinghitonhead;
inline constexpr Mask striking = fisting | kicking;
inline constexpr Mask down = dying | winning;  // the bout is being decided
}  // namespace ActionFlag

struct FighterState {
    // Fighter states, compared by value with mystate.
    static constexpr std::int32_t PLAYER_STATE_TAUNTING = 0;
    static constexpr std::int32_t PLAYER_STATE_PLAYING = 1;
    static constexpr std::int32_t PLAYER_STATE_NOTHINGATALL = 2;
    static constexpr std::int32_t PLAYER_STATE_GAMEOVER = 3;
    static constexpr std::int32_t PLAYER_STATE_PAUSED = 4;

    std::int32_t mystate = 0;
    std::int32_t statebeforepause = 0;
    std::int32_t health = FightRules::kFullHealth;
    std::int32_t confidence = 0;
    ActionFlag::Mask flags = 0;

    std::int32_t score = 0;
    std::int32_t fists = 0;
    std::int32_t kicks = 0;
    std::int32_t spells = 0;
    std::int32_t jumps = 0;
    std::int32_t blocks = 0;
    std::int32_t successfulblocks = 0;
    float scoreFactor = 1.0f;  // strength of this fighter's blows and spells

    float timeSinceLastIdle = 0;
    float timeSinceLastTaunt = 0;
    float timeSinceLastFist = 0;
    float timeSinceLastForward = 0;
    float timeSinceLastBackward = 0;
    float timeSinceLastKick = 0;
    float timeSinceLastJump = 0;
    float timeSinceLastBlock = 0;
    float timeSinceLastDie = 0;
    float timeSinceLastWin = 0;
    float timeSinceLastHitHead = 0;
    float timeSinceLastHitBody = 0;
    float timeSinceLastSpell = 0;
    float timeSinceLastBounceAway = 0;  // nothing writes it: the bounce flag clears after 2 s of level time

    // Any of the flags in `m` is set.
    bool any(ActionFlag::Mask m) const { return (flags & m) != 0; }
    void setFlags(ActionFlag::Mask m, bool on) {
        flags = static_cast<ActionFlag::Mask>(on ? flags | m : flags & ~m);
    }

    bool isjumping() const { return any(ActionFlag::jumping); }
    bool isWinning() const { return any(ActionFlag::winning); }
    bool isSpelling() const { return any(ActionFlag::spelling); }
    bool isForwarding() const { return any(ActionFlag::movingforward); }
    bool isMovingBack() const { return any(ActionFlag::movingbackward); }
    bool isFisting() const { return any(ActionFlag::fisting); }
    bool isKicking() const { return any(ActionFlag::kicking); }
    bool isBlocking() const { return any(ActionFlag::blocking); }
    bool isDying() const { return any(ActionFlag::dying); }
    bool isHitHead() const { return any(ActionFlag::beinghitonhead); }
    bool isHitBody() const { return any(ActionFlag::beinghitonbody); }
    bool isIdle() const { return any(ActionFlag::idling); }
    bool isTaunting() const { return any(ActionFlag::taunting); }
    bool isBouncingAway() const { return any(ActionFlag::bouncing); }

    bool operator==(const FighterState&) const = default;
};
