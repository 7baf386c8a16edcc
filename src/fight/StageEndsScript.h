#pragma once
// The stage holds its fighters: like the ropes of a ring, its ends stop a fighter's body at the
// ends of the road, and its sides keep it on the road's width. After the animation has moved the
// fighters, a root beyond an end or a side is set back on the line and loses the speed that took
// it out; a fighter inside the stage is never touched. On the director's object, for the length
// of the fight.
#include "platform/core/Component.h"

class ControllerScript;
namespace rb {
class GameObject;
}

class StageEndsScript : public rb::Component {
public:
    // Where the fighters' roots may stand: x within the ends, z within the sides (metres).
    static constexpr float kEndX = 8.5f;   // the road runs to 9
    static constexpr float kSideZ = 1.2f;  // the road is 3.2 wide

    void start() override;
    void lateUpdate() override;

    // Times a fighter was held at an end or a side.
    int holds() const { return holds_; }

private:
    void hold(rb::GameObject& fighter);

    ControllerScript* director_ = nullptr;
    int holds_ = 0;
};
