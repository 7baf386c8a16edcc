#pragma once
// Pauses the bout while the window has lost the keyboard or is minimised, as soon as the pause
// button could be pressed (never during the opening taunt or after the end, when it is hidden),
// so that no bout is lost behind another window. It does not resume by itself.
#include "platform/core/Component.h"

class FocusPauseScript : public rb::Component {
public:
    void update() override;
};
