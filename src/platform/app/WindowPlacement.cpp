/*
 * Stateless arithmetic that turns a usable screen rectangle and border widths into window sizes
 * and frame corners. Sizes passed in and handed out are those of the window's inside, with the
 * borders added or taken off on the way, while the corners handed out are the frame's.
 */
#include "platform/app/WindowPlacement.h"

#include <algorithm>
#include <cmath>

namespace rb {

ScreenSize windowRoom(const ScreenBox& usable, const FrameBorders& b) {
    // Borders wider than the area give a room of 0, not a negative size.
    return {std::max(0, usable.width - b.left - b.right), std::max(0, usable.height - b.top - b.bottom)};
}

bool windowFits(ScreenSize inside, const ScreenBox& usable, const FrameBorders& borders) {
    const ScreenSize room = windowRoom(usable, borders);
    return inside.width <= room.width && inside.height <= room.height;
}

ScreenSize fitWindow(ScreenSize wanted, const ScreenBox& usable, const FrameBorders& borders) {
    // A zero or negative side goes back unchanged, which also keeps the divisions below from
    // dividing by zero.
    if (windowFits(wanted, usable, borders) || wanted.width <= 0 || wanted.height <= 0) return wanted;
    const ScreenSize room = windowRoom(usable, borders);
    // The tighter side sets the scale for both. 1920x1080 in a room of 1592x856 takes 856/1080,
    // about 0.793, and becomes 1521x856.
    const double scale = std::min(static_cast<double>(room.width) / wanted.width,
                                  static_cast<double>(room.height) / wanted.height);
    constexpr double kRounding = 1e-9;  // 720 * (695 / 720.0) must give 695, not 694
    const auto scaled = [&](int side) { return static_cast<int>(std::floor(side * scale + kRounding)); };
    // The minimum is applied to each side by itself, so a very small room can give a size that
    // breaks the proportions and exceeds the room.
    return {std::max(kSmallestWindow.width, scaled(wanted.width)), std::max(kSmallestWindow.height, scaled(wanted.height))};
}

ScreenSize clampWindow(ScreenSize wanted, const ScreenBox& usable, const FrameBorders& borders) {
    const ScreenSize room = windowRoom(usable, borders);
    return {std::max(kSmallestWindow.width, std::min(wanted.width, room.width)),
            std::max(kSmallestWindow.height, std::min(wanted.height, room.height))};
}

std::string clampWarning(ScreenSize wanted, ScreenSize got) {
    const auto size = [](ScreenSize s) { return std::to_string(s.width) + "x" + std::to_string(s.height); };
    return "--window " + size(wanted) + " is larger than the display's usable area; the window is " + size(got);
}

ScreenPoint centredFrame(ScreenSize inside, const ScreenBox& usable, const FrameBorders& b) {
    const int frameW = inside.width + b.left + b.right, frameH = inside.height + b.top + b.bottom;
    return {usable.x + std::max(0, (usable.width - frameW) / 2), usable.y + std::max(0, (usable.height - frameH) / 2)};
}

ScreenPoint frameCorner(ScreenPoint inside, const FrameBorders& b) { return {inside.x - b.left, inside.y - b.top}; }

ScreenPoint keptInside(ScreenPoint corner, ScreenSize inside, const ScreenBox& usable, const FrameBorders& b) {
    const int frameW = inside.width + b.left + b.right, frameH = inside.height + b.top + b.bottom;
    const auto keep = [](int at, int length, int areaAt, int areaLength) {
        // The outer max wins when the frame is longer than the area: 1200 in an area of 1000
        // starting at 0 gives min(at, -200), then 0.
        return std::max(areaAt, std::min(at, areaAt + areaLength - length));
    };
    return {keep(corner.x, frameW, usable.x, usable.width), keep(corner.y, frameH, usable.y, usable.height)};
}

}  // namespace rb
