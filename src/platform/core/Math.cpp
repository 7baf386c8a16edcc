#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace rb {
namespace {

constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

float wrapDegrees(float d) {
    float w = std::fmod(d, 360.0f);
    if (w < 0) w += 360.0f;
    if (w >= 360.0f) w -= 360.0f;  // fmod of a tiny negative can round up to 360
    return w;
}

}  // namespace

Quat quatFromEuler(const Vec3& degrees) {
    const Quat qx = glm::angleAxis(degrees.x * kDegToRad, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(degrees.y * kDegToRad, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(degrees.z * kDegToRad, Vec3(0, 0, 1));
    return qy * qx * qz;
}

Vec3 eulerFromQuat(const Quat& q) {
    // Rotation matrix of R = Ry * Rx * Rz, read back element by element.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));  // column-major: m[col][row]
    const float m12 = m[2][1], m02 = m[2][0], m22 = m[2][2];
    const float m10 = m[0][1], m11 = m[1][1], m20 = m[0][2], m00 = m[0][0];
    float x, y, z;
    const float sx = std::clamp(-m12, -1.0f, 1.0f);
    x = std::asin(sx);
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m02, m22);
        z = std::atan2(m10, m11);
    } else {  // looking straight up or down: the roll folds into the heading
        y = std::atan2(-m20, m00);
        z = 0;
    }
    return {wrapDegrees(x * kRadToDeg), wrapDegrees(y * kRadToDeg), wrapDegrees(z * kRadToDeg)};
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
    const float len = glm::length(forward);
    if (len < 1e-6f) return Quat(1, 0, 0, 0);
    const Vec3 f = forward / len;
    Vec3 x = glm::cross(up, f);
    if (glm::length(x) < 1e-6f) x = glm::cross(Vec3(0, 0, 1), f);  // forward along up
    x = glm::normalize(x);
    const Vec3 y = glm::cross(f, x);
    return glm::quat_cast(glm::mat3(x, y, f));
}

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    const Vec3 d = target - current;
    const float dist = glm::length(d);
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + d / dist * maxDelta;
}

}  // namespace rb
