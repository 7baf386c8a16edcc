#pragma once
// The bout's numbers in one place: what the fighters' actions, the player's controls, the
// computer and the director all go by. Distances are metres along the arena's x axis unless said,
// times are seconds of level time, forces are in the engine's default force mode (acting for one
// physics step).
#include <cstdint>

namespace FightRules {

// Health and confidence run from 0 to these; at full confidence the spell is offered.
inline constexpr std::int32_t kFullHealth = 100;
inline constexpr std::int32_t kFullConfidence = 100;
inline constexpr std::int32_t kSpellCost = 40;  // confidence a cast takes, never below 0

// The highest variant of each animation ("fist " + 0 to maxFists), and the idle fighter's switch.
inline constexpr std::int32_t maxIdles = 2;
inline constexpr float maxIdleTime = 3.0f;  // seconds idle before another idle variant
inline constexpr std::int32_t maxTaunts = 12;
inline constexpr std::int32_t maxFists = 8;
inline constexpr std::int32_t maxNearKick = 5;
inline constexpr std::int32_t maxMedKick = 3;
inline constexpr std::int32_t maxFarKick = 0;
inline constexpr std::int32_t maxBlocks = 3;
inline constexpr std::int32_t maxDie = 4;
inline constexpr std::int32_t maxWin = 1;
inline constexpr std::int32_t maxHitHead = 0;
inline constexpr std::int32_t maxHitBody = 4;
inline constexpr std::int32_t maxSpell = 3;

// Blends of the actions' animations.
inline constexpr float kQuickBlendSeconds = 0.1f;
inline constexpr float kIdleSwitchBlendSeconds = 0.25f;
inline constexpr float kVictoryFadeSeconds = 0.2f;

// A kick's kind by the distance between the fighters (metres, in three dimensions).
inline constexpr float kNearKickDistance = 1.7f;
inline constexpr float kMedKickDistance = 2.3f;

// Pushes on a fighter's body.
inline constexpr float kJumpForceUp = 200.0f;
inline constexpr float kStepForce = 500.0f;      // the computer's help to its step, per second of frame time
inline constexpr float kArrowForce = 50.0f;      // an arrow key held, per second of frame time
inline constexpr float kLimitPushForce = 40.0f;  // back from the arena's limits, per tick, not scaled

// Run-outs and releases.
inline constexpr double kJumpSeconds = 0.68;  // a jump ends this long after it began
// A player's fighter jumps only from the floor: its root below this height (metres). A hit
// reaction ends a jump's flag in the air, and a second push up there would fling it off the stage.
inline constexpr float kOnTheFloorBelow = 0.1f;
inline constexpr float kBounceSeconds = 2.0f;
inline constexpr float kStickJump = 0.7f;  // "Vertical" above this jumps

// The classic computer: it steps in while farther apart than this, and its cool-downs (whole
// seconds, drawn afresh at every tick).
inline constexpr float kApproachDistance = 1.5f;
struct Cooldown {
    int minSeconds = 0, maxSeconds = 0;
    bool operator==(const Cooldown&) const = default;
};
inline constexpr Cooldown kFistCooldown{3, 5};
inline constexpr Cooldown kKickCooldown{4, 5};
inline constexpr Cooldown kJumpCooldown{5, 7};
inline constexpr Cooldown kBlockCooldown{6, 9};
inline constexpr Cooldown kSpellCooldown{3, 7};

// The put-back of a fighter that left the floor, and where it goes.
inline constexpr double kFloorBelow = -0.2;
inline constexpr double kCeilingAbove = 3.0;
inline constexpr float kPutBackHeight = 0.2f;

// The round clock of the harder computers: seconds of play before the bout is decided by health.
inline constexpr float kRoundSeconds = 99.0f;

}  // namespace FightRules
