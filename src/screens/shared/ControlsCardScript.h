#pragma once
// The controls card: keyboard and gamepad at one glance, or for a player on a touch screen the
// on-screen controls (the face is chosen each time it opens). Shown by itself on the selection
// screen until the player has seen it once (remembered in the settings), and from the pause screen
// by its controls button. Any key, pad button or tap puts it away; Escape does so through the key
// shortcuts, which try "hideControls" first, so the same press goes no further.
#include "platform/core/Component.h"

namespace rb {
class GameObject;
}

class ControlsCardScript : public rb::Component {
public:
    rb::GameObject* card = nullptr;  // scene data: the card's canvas, hidden at first
    rb::GameObject* keysFace = nullptr;   // scene data: the keyboard and gamepad table
    rb::GameObject* touchFace = nullptr;  // scene data: the touch controls
    bool showOnFirstVisit = false;   // scene data: shown when the scene starts, once per player

    void awake() override;
    void start() override;
    void update() override;

    void showControls();
    void hideControls();
    bool shown() const;

private:
    long shownFrame_ = -1;  // the press that opened the card does not close it
};
