#pragma once
// The knob of the on-screen stick: shown under the finger or the pointer while the stick is held,
// kept within the stick's ring, hidden when it is let go. On the knob's object, a child of the stick.
#include "platform/core/Component.h"

namespace rb {
class Image;
class Joystick;
}  // namespace rb

class StickKnobScript : public rb::Component {
public:
    rb::Joystick* stick = nullptr;
    rb::Image* knob = nullptr;

    void update() override;
};
