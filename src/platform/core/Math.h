#pragma once
// Vector and rotation types of the engine layer. The world is left-handed like the scene data:
// +x right, +y up, +z forward. Euler angles are degrees, applied z, then x, then y (q = qy*qx*qz).
#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rb {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979f;

// Rotation from Euler angles in degrees (z first, then x, then y, about the world axes).
Quat quatFromEuler(const Vec3& degrees);
// Euler angles in degrees of a rotation, each in [0, 360).
Vec3 eulerFromQuat(const Quat& q);
// Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
// Moves `current` towards `target` by at most `maxDelta`, never past it.
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta);

}  // namespace rb
