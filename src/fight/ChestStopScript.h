#pragma once
// Keeps the fighters' chests from passing into each other. The solid bodies are capsules on the
// fighters' roots, while punches and kicks carry the upper body up to half a metre ahead of the
// root: after the animation has posed both fighters, a chest that would sink into the other's is
// held at it by moving the leaning fighter's body back along the arena's x axis, so a lunge stops
// at the other's chest and a walk at the touch of the chests. The roots stay where they are; the
// next pose starts afresh. On the director's object, for the length of the fight.
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class ControllerScript;
namespace rb {
class GameObject;
}

class ChestStopScript : public rb::Component {
public:
    void start() override;
    void lateUpdate() override;

private:
    // What was done to one fighter's body last frame, to be undone if the animation did not set it anew.
    struct Held {
        rb::GameObject* body = nullptr;
        std::optional<rb::Vec3> posed, setTo;  // local positions: as animated, and as moved to
    };
    void unhold(Held& held) const;
    void holdBack(Held& held, float metres, float towardsOther) const;

    ControllerScript* director_ = nullptr;
    Held one_, two_;
};
