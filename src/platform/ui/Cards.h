#pragma once
// The cards a screen shows now (Image::card: dialogs' panels, the result, the map's plates): those
// drawn and not put under the cover of a dialog opened over them. No other control may lie on one.
#include <vector>

#include "platform/core/Math.h"

namespace rb {

class GameObject;
class Scene;

std::vector<const GameObject*> shownCards(const Scene& scene, Vec2 screen);
// The card `o` lies on: the nearest object above it with a card image, or null.
const GameObject* cardUnder(const GameObject& o);

}  // namespace rb
