#pragma once
// Spins its object about its own z axis by a fixed angle per frame tick (so the spin follows the
// frame rate).
#include "platform/core/Component.h"

class CircleRotationScript : public rb::Component {
public:
    void update() override;
};
