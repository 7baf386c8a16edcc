#pragma once
// Where the map's state names go on screen: which form of a name to show at the camera's height,
// how much room a name takes, and which names fit without covering one another.
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/Widgets.h"

namespace menus {

enum class LabelForm { Short, Title };

// Postal codes while the camera looks at the whole map, full names once it is down near a state.
LabelForm labelFormAt(float cameraHeight);

// The text's box in screen pixels, centred on `centre`, for a text of `fontSize` pixels.
rb::Rect labelBox(rb::Vec2 centre, const std::string& text, float fontSize);

// One label seen by the camera: its box on screen, and whether its point lies in front of the camera.
struct LabelCandidate {
    rb::Rect box;
    bool inFront = true;
};

// Shown flags for candidates listed most important first: a label shows when it lies in front of
// the camera, wholly on the screen, clear of the interface's `covered` rectangles and of every
// label shown before it.
std::vector<bool> placeLabels(const std::vector<LabelCandidate>& byPriority, rb::Vec2 screen,
                              const std::vector<rb::Rect>& covered = {});

}  // namespace menus
