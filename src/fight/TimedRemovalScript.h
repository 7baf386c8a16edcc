#pragma once
// Removes its object a set time after it was copied in: spell projectiles that flew past, hit
// explosions that have played out. The director never removes them itself.
#include "platform/core/Component.h"

class TimedRemovalScript : public rb::Component {
public:
    float lifetime = 3.0f;  // seconds of game time

    void start() override;
    void update() override;

private:
    float bornAt_ = 0;
};
