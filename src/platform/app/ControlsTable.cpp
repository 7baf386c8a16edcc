#include "platform/app/ControlsTable.h"

#include <algorithm>

namespace rb {

std::string controlsTableText() {
    std::size_t actionWidth = 0, keyWidth = 0;
    for (const ControlRow& r : kControls) {
        actionWidth = std::max(actionWidth, r.action.size());
        keyWidth = std::max(keyWidth, r.key.size());
    }
    auto padded = [](std::string_view s, std::size_t width) {
        return std::string(s) + std::string(width - s.size() + 2, ' ');
    };
    std::string out = padded("Action", actionWidth) + padded("Keyboard", keyWidth) + "Gamepad\n";
    for (const ControlRow& r : kControls) out += padded(r.action, actionWidth) + padded(r.key, keyWidth) + std::string(r.pad) + "\n";
    return out;
}

}  // namespace rb
