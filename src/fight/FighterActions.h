#pragma once
// The fourteen actions of a fighter as one table, and perform(), which runs one of them on a
// fighter's state: data in (the state, the action, the level time and the distance between the
// fighters), data out (the new state and the events the fighter's component then plays, in
// order: animations, pushes, sounds, the spell's cast, log lines). Each entry says what refuses
// the action, which action flags it sets and clears, its animation (a state, or a prefix and a
// variant range, started at once or blended in), its stamp, its counter and its sound group;
// perform() runs an entry in the fighter's fixed order: refusal, counter, flags, animation, stamp,
// sound. The few extras of an action (the kick chosen by distance, the jump's push, the spell's
// projectile and cost, the logs) are the entry's hooks. Variants are drawn from the game's
// generator as the entry runs, so the draws come in the same order as the actions.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fight/FighterSounds.h"
#include "fight/FighterState.h"
#include "platform/core/Math.h"

enum class Action { Idle, SwitchIdles, Forward, Backward, Fist, Kick, Jump, Block, Spell, Taunt, Win, Die, HitHead, HitBody };

// One thing the fighter's component does for an action, in its turn.
struct FighterEvent {
    enum class Kind {
        Log,         // writes `text` to the game's log
        Play,        // starts the animation state `text` at once
        CrossFade,   // blends to the animation state `text` over `seconds`
        Push,        // a force `force` on the fighter's body
        Sound,       // one sound of the fighter's group `sound`
        SceneSound,  // the scene sound `index`
        CastSpell,   // a spell projectile leaves the fighter's right hand
    };
    Kind kind = Kind::Log;
    std::string text;
    float seconds = 0;
    rb::Vec3 force{0, 0, 0};
    SoundKind sound = SoundKind::Fist;
    std::size_t index = 0;

    bool operator==(const FighterEvent&) const = default;
};
using FighterEvents = std::vector<FighterEvent>;

// What an action needs besides the fighter's state.
struct ActionContext {
    float now = 0;           // level time
    float distance = 0;      // between the fighters: the kick's kind
    std::string_view name;   // the fighter object's, for the log
};

struct ActionOutcome {
    bool ran = false;  // false: refused, the state is unchanged
    FighterEvents events;
};

class FighterActions {
public:
    enum class Start { AtOnce, Blend };

    struct Entry {
        const char* announce;        // logged on every call, before the refusal test (null: none)
        ActionFlag::Mask refusedBy;  // any of these set: the action does nothing
        ActionFlag::Mask sets;
        ActionFlag::Mask keeps;      // left as they are; every other action flag is cleared
        const char* animation;       // the state, or the prefix of "prefix n"
        std::int32_t maxVariant;     // the top of the variant range; -1: no variants
        Start start;
        float blendSeconds;
        float FighterState::*stamp;
        std::int32_t FighterState::*counter;  // null: not counted
        std::optional<SoundKind> sound;
        // Before the animation (after the flags), and after the sound; either may be null.
        void (*before)(FighterState&, const ActionContext&, FighterEvents&);
        void (*after)(FighterState&, const ActionContext&, FighterEvents&);
        // The state to start, when it is not the animation and a drawn variant (null: that).
        std::string (*chooseState)(const ActionContext&, FighterEvents&);
    };

    static const Entry& entry(Action a);
    // Runs the action on `state` unless it is refused.
    static ActionOutcome perform(FighterState& state, Action a, const ActionContext& context);
    static bool refuses(const FighterState& state, Action a);
    // A step that has run out while the stick still points its way starts again: its animation
    // from the start, and a new stamp.
    static FighterEvents keepStepping(FighterState& state, Action step, float now);
};
