/*
 * Names actions and keys for the settings and the player, and keeps the bindings free of clashes
 * when a key is changed. The key array is indexed by action, so finding a key's action is a linear
 * search whose position is the answer. bind() uses that search to find who holds a key now, and
 * describe() words its Outcome against the bindings as they stand afterwards.
 */
#include "platform/input/KeyBindings.h"

#include <algorithm>

namespace rb {
namespace {

struct ActionNames {
    std::string_view name, label;
};
// Indexed by the BoundAction value, so the rows must stay in the enum's order; Count has no row
// and must not be looked up.
constexpr std::array<ActionNames, kBoundActions> kActionNames = {{{"left", "Move left"},
                                                                  {"right", "Move right"},
                                                                  {"jump", "Jump"},
                                                                  {"fist", "Fist"},
                                                                  {"kick", "Kick"},
                                                                  {"block", "Block"},
                                                                  {"spell", "Spell"}}};

constexpr std::array<Key, 4> kReserved = {Key::Escape, Key::Return, Key::F11, Key::P};

}  // namespace

std::string_view actionName(BoundAction a) { return kActionNames[static_cast<std::size_t>(a)].name; }
std::string_view actionLabel(BoundAction a) { return kActionNames[static_cast<std::size_t>(a)].label; }

// Matches exactly, case included: "fist" gives Fist, while the label "Fist" gives nothing.
std::optional<BoundAction> actionFromName(std::string_view name) {
    for (std::size_t i = 0; i < kBoundActions; ++i)
        if (kActionNames[i].name == name) return static_cast<BoundAction>(i);
    return std::nullopt;
}

std::string keyLabel(Key k) {
    switch (k) {
        case Key::UpArrow: return "Up arrow";
        case Key::DownArrow: return "Down arrow";
        case Key::LeftArrow: return "Left arrow";
        case Key::RightArrow: return "Right arrow";
        case Key::Return: return "Enter";
        case Key::Escape: return "Esc";
        case Key::LeftShift: return "Left Shift";
        case Key::RightShift: return "Right Shift";
        case Key::LeftControl: return "Left Ctrl";
        case Key::RightControl: return "Right Ctrl";
        case Key::PageUp: return "Page Up";
        case Key::PageDown: return "Page Down";
        default: break;
    }
    std::string name = keyName(k);
    if (name.rfind("Alpha", 0) == 0) return name.substr(5);  // the digits' row
    return name;
}

bool reservedKey(Key k) { return std::find(kReserved.begin(), kReserved.end(), k) != kReserved.end(); }

std::optional<BoundAction> KeyBindings::actionOf(Key k) const {
    const auto it = std::find(keys.begin(), keys.end(), k);
    if (it == keys.end()) return std::nullopt;
    return static_cast<BoundAction>(it - keys.begin());
}

bool KeyBindings::valid() const {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (reservedKey(keys[i]) || keys[i] == Key::Count) return false;
        // Searching only past i compares each pair once and keeps a key from matching itself.
        if (std::find(keys.begin() + static_cast<std::ptrdiff_t>(i) + 1, keys.end(), keys[i]) != keys.end()) return false;
    }
    return true;
}

KeyBindings::Outcome KeyBindings::bind(BoundAction a, Key k) {
    Outcome out;
    if (reservedKey(k) || k == Key::Count) return out;
    const std::size_t at = static_cast<std::size_t>(a);
    // With Fist on A and Kick on S, binding Kick to A first hands S to Fist, then writes A to
    // Kick; the other order would lose S. An action given the key it already has skips the swap
    // and still counts as bound.
    if (const std::optional<BoundAction> holder = actionOf(k); holder && *holder != a) {
        keys[static_cast<std::size_t>(*holder)] = keys[at];
        out.swappedWith = holder;
    }
    keys[at] = k;
    out.bound = true;
    return out;
}

// `after` must be the bindings once bind() has run, since the swapped action's new key is read
// from it.
std::string KeyBindings::describe(BoundAction a, Key k, const Outcome& o, const KeyBindings& after) {
    if (!o.bound) return keyLabel(k) + " is the game's own key: pick another.";
    std::string line = std::string(actionLabel(a)) + " is now " + keyLabel(k) + ".";
    if (o.swappedWith)
        line += " " + std::string(actionLabel(*o.swappedWith)) + " took " + keyLabel(after[*o.swappedWith]) + ".";
    return line;
}

}  // namespace rb
