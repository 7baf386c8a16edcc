#pragma once
// The arena camera: centred between the fighters on x, pulling back as they move apart and coming
// in again as they close up, at a limited speed. Its orientation is the scene data's.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace rb {
class GameObject;
}

// Where the arena camera stands for the fighters: at the close-up point while they are at most
// the far threshold apart, else pulled back to a depth of -(distance / pullBackDivisor).
struct FightFraming {
    rb::Vec3 closeUp{0, 1, -2.5f};
    float pullBackDivisor = 1.9f;
};

class FightCameraScript : public rb::Component {
public:
    using Framing = FightFraming;
    Framing framing;  // scene data

    void start() override;
    void update() override;

    // Where the camera heads for, from where it is and the fighters' distance.
    static rb::Vec3 target(const rb::Vec3& camera, float distance, const Framing& framing = {});
    // One tick of the follow rule: towards the target by at most speed x frame time, then centred.
    static rb::Vec3 follow(const rb::Vec3& camera, float distance, float x1, float x2, float frameTime,
                           const Framing& framing = {});

private:
    rb::GameObject* player1 = nullptr;
    rb::GameObject* player2 = nullptr;
    rb::GameObject* gameController = nullptr;
};
