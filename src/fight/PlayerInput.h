#pragma once
// The player's commands. PlayerControls is what a player holds in one tick: the stick's axes (the
// movement keys feed them too), the on-screen buttons ("fist", "kick", "block") and the bout's
// keys, held and pressed. commandOf() turns them into a command by the player's rules, read in a
// fixed order so that the action started last in a tick is the one that runs: a held stick walks
// step after step, and a held block, button or key, guards from one block to the next from
// whatever moment it is held. PlayerInput reads the controls from the engine's input with the keys
// the player bound; an outside bot's keys go through commandOf() the same way.
#include "fight/CommandSource.h"

namespace rb {
class Input;
}

struct PlayerControls {
    struct Key {
        bool held = false, pressed = false;  // pressed: went down at this tick
    };
    float horizontal = 0, vertical = 0;
    bool fistButton = false, kickButton = false, blockButton = false;
    Key jump, left, right, fist, kick, block, spell;
};

class PlayerInput : public CommandSource {
public:
    explicit PlayerInput(rb::Input& input) : input_(input) {}
    FighterCommand decide(const BoutView& view) override;

    // This tick's controls from the engine's input, with the keys as the player bound them.
    static PlayerControls read(rb::Input& input);
    static FighterCommand commandOf(const PlayerControls& controls, const BoutView& view);

private:
    rb::Input& input_;
};
