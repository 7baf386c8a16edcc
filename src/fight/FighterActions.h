#pragma once
// The fourteen actions of a fighter as one table. Each entry says what refuses the action, which
// action flags it sets and clears, its animation (a state, or a prefix and a variant range, started
// at once or blended in), its stamp, its counter and its sound group. perform() runs an entry in
// the fighter's fixed order: refusal, counter, flags, animation, stamp, sound; the few extras of an
// action (the kick chosen by distance, the jump's push, the spell's projectile and cost, the logs)
// are the entry's hooks.
#include <cstdint>
#include <optional>
#include <string>

#include "fight/FighterSounds.h"

class PlayerScript;

enum class Action { Idle, SwitchIdles, Forward, Backward, Fist, Kick, Jump, Block, Spell, Taunt, Win, Die, HitHead, HitBody };

// The thirteen action flags as bits (bouncing is no action's).
namespace ActionFlag {
using Mask = std::uint16_t;
constexpr Mask fisting = 1 << 0, kicking = 1 << 1, idling = 1 << 2, blocking = 1 << 3, dying = 1 << 4,
               beinghitonbody = 1 << 5, beinghitonhead = 1 << 6, movingforward = 1 << 7, movingbackward = 1 << 8,
               taunting = 1 << 9, spelling = 1 << 10, jumping = 1 << 11, winning = 1 << 12;
constexpr int kCount = 13;
constexpr Mask kAll = (1 << kCount) - 1;
}  // namespace ActionFlag

class FighterActions {
public:
    enum class Start { AtOnce, Blend };

    struct Entry {
        const char* announce;        // logged on every call, before the refusal test (null: none)
        ActionFlag::Mask refusedBy;  // any of these set: the action does nothing
        ActionFlag::Mask sets;
        ActionFlag::Mask keeps;      // left as they are; every other flag is cleared
        const char* animation;       // the state, or the prefix of "prefix n"
        std::int32_t PlayerScript::*maxVariant;  // the top of the variant range; null: no variants
        Start start;
        float blendSeconds;
        float PlayerScript::*stamp;
        std::int32_t PlayerScript::*counter;  // null: not counted
        std::optional<SoundKind> sound;
        // Before the animation (after the flags), and after the sound; either may be null.
        void (*before)(PlayerScript&);
        void (*after)(PlayerScript&);
        // The state to start, when it is not the animation and a drawn variant (null: that).
        std::string (*chooseState)(PlayerScript&);
    };

    static const Entry& entry(Action a);
    // Runs the action unless it is refused; true when it ran.
    static bool perform(PlayerScript& fighter, Action a);
    static bool refuses(const PlayerScript& fighter, Action a);

    // The flag of a bit (one of ActionFlag's).
    static bool PlayerScript::*flag(int bit);
    static ActionFlag::Mask flagsOf(const PlayerScript& fighter);
};
