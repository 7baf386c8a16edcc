/*
 * Circles a camera round a target object. Each lateUpdate() lets one of zoomDrag(), orbitDrag() or
 * idle() change the goals, which are the angles xDeg and yDeg and the desiredDistance; the camera
 * then closes a share of the gap to them. followDistance() comes last, because the position is
 * worked out from the rotation set just before. Steps are counted in kStep, not in measured frame
 * time, so the speed follows the tick rate. Init() has to run first to take the goals from the
 * camera's present pose.
 */
#include "screens/selection/SmoothCameraOrbit.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace {

constexpr float kIdleBlendFactor = 2.0f;        // idle settles twice as fast as a drag
constexpr float kZoomDragScale = 0.125f;
constexpr float kIdleRampRate = 0.005f;
constexpr float kIdleSpinPerSpeed = 0.001f;     // degrees a tick per unit of xSpeed at full ramp
constexpr const char* kTargetName = "Cam Target";

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Rounding can push the dot product just past 1, where acos gives no number, hence the clamp. The
// result lies between 0 and 180 degrees.
float unsignedAngle(const rb::Vec3& a, const rb::Vec3& b) {
    const float c = glm::dot(glm::normalize(a), glm::normalize(b));
    return glm::degrees(std::acos(std::clamp(c, -1.0f, 1.0f)));
}

// Normalised linear blend along the shorter way round.
rb::Quat blend(const rb::Quat& from, rb::Quat to, float t) {
    // A quaternion and its negative are the same rotation; a negative dot product means the blend
    // would go the long way round.
    if (glm::dot(from, to) < 0) to = -to;
    // A linear blend shortens the quaternion: halfway between rotations 90 degrees apart its
    // length is about 0.92, so it is normalised again.
    return glm::normalize(from * (1.0f - t) + to * t);
}

}  // namespace

void SmoothCameraOrbit::start() {
    Init();  // the scene starts
    Init();  // and the object is enabled: the second run finds the target of the first
    lastTickFrame_ = engine().time().frameCount;
}

// Takes off one full turn at most, then clamps: with limits 0 and 35, 370 becomes 10 and -370
// becomes -10, then 0.
float SmoothCameraOrbit::ClampAngle(float angle, float min, float max) {
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return std::clamp(angle, min, max);
}

// Looks for the address among the scene's objects first, so the pointer is followed only when the
// object is still there.
bool SmoothCameraOrbit::targetAlive() const {
    if (!target) return false;
    bool found = false;
    gameObject().scene().forEachObject([&](const rb::GameObject& o) { found = found || (&o == target); });
    return found && !target->isDestroyed();
}

void SmoothCameraOrbit::Init() {
    rb::Transform& cam = transform();
    if (!targetAlive()) {
        target = &gameObject().scene().createObject(kTargetName);
        // Placed straight ahead at the orbit distance, so the camera starts circling from about
        // where it stands.
        target->transform().setPosition(cam.position() + cam.forward() * distance);
    }
    // Equal values leave nothing to ease, so the view does not drift after a restart.
    currentDistance = desiredDistance = distance;
    rotation = currentRotation = desiredRotation = cam.rotation();
    xDeg = unsignedAngle(rb::Vec3(1, 0, 0), cam.right());
    yDeg = unsignedAngle(rb::Vec3(0, 1, 0), cam.up());
    position = orbitPosition();
}

void SmoothCameraOrbit::lateUpdate() {
    const long frame = engine().time().frameCount;
    // With the last tick in frame 10, frame 11 carries on and frame 12 starts afresh from the
    // camera's present pose.
    if (lastTickFrame_ >= 0 && frame > lastTickFrame_ + 1) Init();  // enabled again after a pause
    lastTickFrame_ = frame;

    const rb::Input& in = engine().input();
    // Left Alt has no key of its own in the input layer; devices feed it as the button "LeftAlt".
    const bool zoomKeys = in.getMouseButton(2) && in.getButton("LeftAlt") && in.getKey(rb::Key::LeftControl);
    if (zoomKeys)
        zoomDrag(in.getAxis("Mouse Y"));
    else if (in.getMouseButton(0))
        orbitDrag(in.getAxis("Mouse X"), in.getAxis("Mouse Y"));
    else
        idle();
    followDistance(in.getAxis("Mouse ScrollWheel"));
}

// The change is in proportion to the distance, so zooming feels alike near and far.
// followDistance() applies the limits.
void SmoothCameraOrbit::zoomDrag(float mouseY) {
    desiredDistance -= kStep * mouseY * static_cast<float>(zoomRate) * kZoomDragScale * std::abs(desiredDistance);
}

void SmoothCameraOrbit::orbitDrag(float mouseX, float mouseY) {
    xDeg += mouseX * xSpeed * kStep;
    yDeg -= mouseY * ySpeed * kStep;
    yDeg = ClampAngle(yDeg, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
    turnTowardsGoal(clamp01(kStep * zoomDampening));
    // Circling has to wait out autoRotate again and then builds up from rest.
    idleTimer = 0;
    idleSmooth = 0;
}

void SmoothCameraOrbit::idle() {
    idleTimer += kStep;
    // An autoRotate of zero or less turns the circling off.
    if (idleTimer > autoRotate && autoRotate > 0) {
        // The gain grows with the value reached, so the spin starts very gently, quickens and
        // stops growing at 1.
        idleSmooth = clamp01(idleSmooth + (idleSmooth + kStep) * kIdleRampRate);
        xDeg += xSpeed * kIdleSpinPerSpeed * idleSmooth;
    }
    yDeg = ClampAngle(yDeg, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
    // Runs even before circling begins, so the view goes on settling after a drag is let go.
    turnTowardsGoal(clamp01(kIdleBlendFactor * kStep * zoomDampening));
}

// Starts from the actual rotation each tick and covers the share t of what remains: with 0.1,
// about 0.9 of the gap is left, then 0.81.
void SmoothCameraOrbit::turnTowardsGoal(float t) {
    desiredRotation = rb::quatFromEuler({yDeg, xDeg, 0});
    currentRotation = transform().rotation();
    rotation = blend(currentRotation, desiredRotation, t);
    transform().setRotation(rotation);
}

void SmoothCameraOrbit::followDistance(float scroll) {
    desiredDistance -= scroll * kStep * static_cast<float>(zoomRate) * std::abs(desiredDistance);
    desiredDistance = std::clamp(desiredDistance, minDistance, maxDistance);
    currentDistance += (desiredDistance - currentDistance) * clamp01(kStep * zoomDampening);
    position = orbitPosition();
    transform().setPosition(position);
}

// Steps back from the target along the view direction: unturned, at distance 5 and without offset,
// a target at z -8 puts the camera at z -13. With no target it circles the origin.
rb::Vec3 SmoothCameraOrbit::orbitPosition() const {
    const rb::Vec3 centre = target ? target->transform().position() : rb::Vec3(0);
    return centre - (rotation * rb::Vec3(0, 0, 1) * currentDistance + targetOffset);
}
