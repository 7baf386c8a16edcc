#pragma once
// The keys of the bout's actions, which the player can change in the settings: one key an action,
// never one key for two. Binding a key another action holds swaps the two actions' keys; the keys
// the game keeps for itself (Esc pauses and goes back, Enter presses a menu's focus, F11 and P)
// cannot be bound. Kept in settings.json by the actions' names and the keys' script names.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/input/Input.h"

namespace rb {

enum class BoundAction { Left, Right, Jump, Fist, Kick, Block, Spell, Count };
inline constexpr std::size_t kBoundActions = static_cast<std::size_t>(BoundAction::Count);

// The action's name in settings.json ("fist") and as the player reads it ("Fist").
std::string_view actionName(BoundAction a);
std::string_view actionLabel(BoundAction a);
std::optional<BoundAction> actionFromName(std::string_view name);

// A key as the player reads it on the card and the buttons: "A", "Up arrow", "Space", "Enter".
std::string keyLabel(Key k);
// The game's own keys, which no action may take.
bool reservedKey(Key k);

struct KeyBindings {
    std::array<Key, kBoundActions> keys = {Key::LeftArrow, Key::RightArrow, Key::UpArrow, Key::A,
                                           Key::S,         Key::D,          Key::F};

    Key operator[](BoundAction a) const { return keys[static_cast<std::size_t>(a)]; }
    std::optional<BoundAction> actionOf(Key k) const;
    // No key bound twice and none reserved.
    bool valid() const;

    struct Outcome {
        bool bound = false;
        std::optional<BoundAction> swappedWith;  // the action that took the old key
    };
    // Binds `k` to `a`; a reserved key is refused, a key another action holds is swapped.
    Outcome bind(BoundAction a, Key k);
    // What a bind would do, said for the player: "Kick is now A; Fist took S." or why not.
    static std::string describe(BoundAction a, Key k, const Outcome& o, const KeyBindings& after);

    bool operator==(const KeyBindings&) const = default;
};

}  // namespace rb
