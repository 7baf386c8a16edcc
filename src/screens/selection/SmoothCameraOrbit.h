#pragma once
// Keeps its camera at a distance from a target point and turns it about that point: a drag with
// the primary pointer orbits, the scroll wheel (or a vertical middle-button drag with left Control
// and left Alt held) changes the distance, and after a while without input the camera circles
// the target by itself, gently speeding up. Rotation and distance follow their goals with
// damping. Every rate works in fixed steps of 0.02 per frame tick, so speeds follow the frame rate.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

class SmoothCameraOrbit : public rb::Component {
public:
    static constexpr float kStep = 0.02f;  // the per-tick step every rate is scaled by

    rb::GameObject* target = nullptr;  // orbited point; "Cam Target" is made when missing
    rb::Vec3 targetOffset{0, 0, 0};
    float distance = 5.0f;
    float maxDistance = 20.0f;
    float minDistance = 0.6f;
    float xSpeed = 200.0f;
    float ySpeed = 200.0f;
    std::int32_t yMinLimit = -80;
    std::int32_t yMaxLimit = 80;
    std::int32_t zoomRate = 40;
    float zoomDampening = 5.0f;
    float autoRotate = 1.0f;  // idle time (in steps of 0.02) before circling; 0 or less: never
    float xDeg = 0;
    float yDeg = 0;
    float currentDistance = 0;
    float desiredDistance = 0;
    rb::Quat currentRotation{0, 0, 0, 0};
    rb::Quat desiredRotation{0, 0, 0, 0};
    rb::Quat rotation{0, 0, 0, 0};
    rb::Vec3 position{0, 0, 0};
    float idleTimer = 0;
    float idleSmooth = 0;

    void start() override;
    void lateUpdate() override;

    void Init();
    static float ClampAngle(float angle, float min, float max);

private:
    bool targetAlive() const;
    void zoomDrag(float mouseY);
    void orbitDrag(float mouseX, float mouseY);
    void idle();
    // Aims `desiredRotation` at the goal angles and turns the camera towards it by `blend`.
    void turnTowardsGoal(float blend);
    void followDistance(float scroll);
    rb::Vec3 orbitPosition() const;

    long lastTickFrame_ = -1;  // frame of the last late call, to notice being enabled again
};
