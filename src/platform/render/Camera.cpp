/*
 * Turns the object's position and rotation into view and projection matrices, and converts between
 * screen points and world space. Projection, rays and screen points share one half-view tangent,
 * so picking agrees with the picture on narrow screens too. A shake is stored as size, length and
 * start time, and its offset is computed afresh from the time passed in, entering only the draw
 * view.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace rb {
namespace {

// Two unrelated rates across and up, so the shake wobbles instead of swinging on a line.
constexpr float kShakeAcrossHz = 23.0f;
constexpr float kShakeUpHz = 31.0f;
constexpr float kShakeUpShare = 0.6f;  // of the reach across
constexpr float kTwoPi = 6.2831853f;

}  // namespace

Mat4 Camera::viewMatrix() const {
    const Transform& t = gameObject().transform();
    // Scale is left out, so a scaled object does not stretch the view.
    const Mat4 world = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(world);
}

float Camera::tanHalfView(float aspect) const {
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // With a narrowest ratio of 1.6, an aspect of 1.2 multiplies the tangent by 4/3, which keeps
    // tangent times aspect, the half width, constant.
    return aspect > 0 && aspect < narrowestAspect ? tanHalf * narrowestAspect / aspect : tanHalf;
}

Mat4 Camera::projectionMatrix(float aspect) const {
    return glm::perspectiveLH_NO(2.0f * std::atan(tanHalfView(aspect)), aspect, nearClip, farClip);
}

Ray Camera::screenPointToRay(Vec2 point, Vec2 screen) const {
    const float aspect = screen.x / screen.y;
    const float tanHalf = tanHalfView(aspect);
    const float nx = (point.x / screen.x) * 2.0f - 1.0f;
    const float ny = (point.y / screen.y) * 2.0f - 1.0f;
    // A point on the camera's local plane at z = 1; the screen's centre gives (0, 0, 1), straight
    // ahead.
    const Vec3 local(nx * tanHalf * aspect, ny * tanHalf, 1.0f);
    const Transform& t = gameObject().transform();
    return Ray{t.position(), glm::normalize(t.rotation() * local)};
}

Vec3 Camera::worldToScreenPoint(const Vec3& world, Vec2 screen) const {
    const Transform& t = gameObject().transform();
    const Vec3 local = glm::inverse(t.rotation()) * (world - t.position());
    const float aspect = screen.x / screen.y;
    const float tanHalf = tanHalfView(aspect);
    // Points level with or behind the camera have no projection; returning here avoids dividing by
    // zero or mirroring them, and z tells the caller.
    if (local.z <= 0) return Vec3(-1, -1, local.z);
    const float nx = local.x / (local.z * tanHalf * aspect);
    const float ny = local.y / (local.z * tanHalf);
    return Vec3((nx + 1) * 0.5f * screen.x, (ny + 1) * 0.5f * screen.y, local.z);
}

void Camera::shake(float metres, float seconds) {
    const float now = hasEngine() ? engine().time().levelTime : 0.0f;
    const float t = now - shakeStartedAt_;
    // Level time that has fallen behind the start counts as no shake left.
    const float left = shakeSeconds_ > 0 && t >= 0 && t < shakeSeconds_ ? 1.0f - t / shakeSeconds_ : 0.0f;
    // Halfway through, a 0.2 m shake has 0.2 * 0.5 * 0.5 = 0.05 m left, so a new 0.04 m one is
    // dropped and a 0.1 m one takes over.
    if (shakeMetres_ * left * left > metres) return;  // a stronger shake is still running
    shakeMetres_ = metres;
    shakeSeconds_ = std::max(seconds, 1e-3f);
    shakeStartedAt_ = now;
}

Vec3 Camera::shakeOffset(float now) const {
    const float t = now - shakeStartedAt_;
    if (shakeMetres_ <= 0 || t < 0 || t >= shakeSeconds_) return Vec3(0);
    const float left = 1.0f - t / shakeSeconds_;
    // Scaled so that the offset never passes `metres` in any direction.
    const float reach = shakeMetres_ * left * left / std::sqrt(1.0f + kShakeUpShare * kShakeUpShare);
    // Starts at full reach across, so the first drawn frame after the blow already shows it.
    const float across = std::cos(kTwoPi * kShakeAcrossHz * t);
    // The phase of 1 radian starts the upward part at about 0.84 of its swing, not at zero.
    const float up = std::sin(kTwoPi * kShakeUpHz * t + 1.0f);
    const Transform& tr = gameObject().transform();
    return (tr.right() * across + tr.up() * up * kShakeUpShare) * reach;
}

Mat4 Camera::drawViewMatrix(float now) const {
    // Shifting the world by the negative offset before the view equals moving the camera by the
    // offset.
    return viewMatrix() * glm::translate(Mat4(1.0f), -shakeOffset(now));
}

}  // namespace rb
