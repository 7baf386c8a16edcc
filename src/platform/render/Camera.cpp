#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"

namespace rb {

Mat4 Camera::viewMatrix() const {
    const Transform& t = gameObject().transform();
    const Mat4 world = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(world);
}

Mat4 Camera::projectionMatrix(float aspect) const {
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

Ray Camera::screenPointToRay(Vec2 point, Vec2 screen) const {
    const float aspect = screen.x / screen.y;
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const float nx = (point.x / screen.x) * 2.0f - 1.0f;
    const float ny = (point.y / screen.y) * 2.0f - 1.0f;
    const Vec3 local(nx * tanHalf * aspect, ny * tanHalf, 1.0f);
    const Transform& t = gameObject().transform();
    return Ray{t.position(), glm::normalize(t.rotation() * local)};
}

Vec3 Camera::worldToScreenPoint(const Vec3& world, Vec2 screen) const {
    const Transform& t = gameObject().transform();
    const Vec3 local = glm::inverse(t.rotation()) * (world - t.position());
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const float aspect = screen.x / screen.y;
    if (local.z <= 0) return Vec3(-1, -1, local.z);
    const float nx = local.x / (local.z * tanHalf * aspect);
    const float ny = local.y / (local.z * tanHalf);
    return Vec3((nx + 1) * 0.5f * screen.x, (ny + 1) * 0.5f * screen.y, local.z);
}

}  // namespace rb
