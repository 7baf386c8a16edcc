#pragma once
// The controls as a player learns them: one row per action with its key and its gamepad button.
// The controls card, the on-screen hints and --help all read this table, so they never disagree.
// The gamepad buttons are named by their place (south, east, west, north) and by the letter an
// Xbox-style pad prints on them.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/KeyBindings.h"

namespace rb {

struct ControlRow {
    std::string_view action;
    std::string_view key;
    std::string_view pad;
};

inline constexpr std::array<ControlRow, 11> kControls = {{
    {"Move", "Left / Right arrows", "Left stick or d-pad"},
    {"Jump", "Up arrow", "Stick or d-pad up"},
    {"Fist", "A", "A (south)"},
    {"Kick", "S", "B (east)"},
    {"Block", "D", "X (west)"},
    {"Spell (confidence full)", "F", "Y (north)"},
    {"Pause / resume", "Esc", "Start"},
    {"Back, close", "Esc", "Back"},
    {"Menus: move, press", "Arrows, Enter", "D-pad or stick, A"},
    {"Fullscreen", "F11", "-"},
    {"Screenshot", "P", "-"},
}};

// The table with the bout's keys as the player bound them (kControls holds the defaults).
struct ControlLine {
    std::string action, key, pad;
};
std::vector<ControlLine> controlLines(const KeyBindings& keys);
// The two keys that move, as the table names them: "Left / Right arrows", "J / L".
std::string moveKeysLabel(const KeyBindings& keys);

// The table as plain text in three columns, one line a row, for the terminal (the default keys).
std::string controlsTableText();

}  // namespace rb
