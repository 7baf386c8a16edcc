/*
 * Builds the control rows from the fixed table, replacing the key column of the bout's rows with
 * the player's bindings. controlsTableText() runs the same path with default bindings and then
 * lays the rows out as text.
 */
#include "platform/app/ControlsTable.h"

#include <algorithm>

namespace rb {
namespace {

// The rows of kControls whose key the player can bind, in the table's order.
constexpr std::size_t kMoveRow = 0;
// The numbers are row positions in kControls, so reordering its first six rows means changing
// these and kMoveRow too.
constexpr std::array<std::pair<std::size_t, BoundAction>, 5> kBoundRows = {{{1, BoundAction::Jump},
                                                                            {2, BoundAction::Fist},
                                                                            {3, BoundAction::Kick},
                                                                            {4, BoundAction::Block},
                                                                            {5, BoundAction::Spell}}};

}  // namespace

std::string moveKeysLabel(const KeyBindings& keys) {
    const Key left = keys[BoundAction::Left], right = keys[BoundAction::Right];
    // Only the exact arrow pair gets the short wording; any other pair, even swapped arrows, is
    // joined from its two labels.
    if (left == Key::LeftArrow && right == Key::RightArrow) return "Left / Right arrows";
    return keyLabel(left) + " / " + keyLabel(right);
}

std::vector<ControlLine> controlLines(const KeyBindings& keys) {
    std::vector<ControlLine> out;
    for (const ControlRow& r : kControls) out.push_back({std::string(r.action), std::string(r.key), std::string(r.pad)});
    out[kMoveRow].key = moveKeysLabel(keys);
    for (const auto& [row, action] : kBoundRows) out[row].key = keyLabel(keys[action]);
    return out;
}

std::string controlsTableText() {
    const std::vector<ControlLine> lines = controlLines(KeyBindings{});
    std::size_t actionWidth = 0, keyWidth = 0;
    for (const ControlLine& r : lines) {
        actionWidth = std::max(actionWidth, r.action.size());
        keyWidth = std::max(keyWidth, r.key.size());
    }
    auto padded = [](std::string_view s, std::size_t width) {
        // Two spaces part the columns: "Jump" in a 23-wide column gets 23 - 4 + 2 = 21. The
        // subtraction is unsigned, so no heading may be longer than its column's widest cell.
        return std::string(s) + std::string(width - s.size() + 2, ' ');
    };
    std::string out = padded("Action", actionWidth) + padded("Keyboard", keyWidth) + "Gamepad\n";
    for (const ControlLine& r : lines) out += padded(r.action, actionWidth) + padded(r.key, keyWidth) + r.pad + "\n";
    return out;
}

}  // namespace rb
