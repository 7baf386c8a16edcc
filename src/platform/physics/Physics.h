#pragma once
// The physics world of the running engine (on Bullet): layers with a collision matrix, pairs of
// colliders told to ignore each other, ray casts. Fixed step 0.02 s; trigger and contact calls
// go out after each step, the first contact of each pair once.
#include <optional>

#include "platform/core/Math.h"
#include "platform/physics/PhysicsSettings.h"

namespace rb {

class Collider;
class Camera;
class GameObject;

struct RaycastHit {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Vec3 point{0, 0, 0};
    float distance = 0;
};

namespace Physics {

inline constexpr int kLayerCount = PhysicsSettings::kLayerCount;
inline constexpr unsigned kDefaultRaycastLayers = 0xFFFFFFFFu & ~(1u << 2);  // all but "Ignore Raycast"

// Whether objects of two layers collide (default: every pair does).
void setLayerCollision(int layerA, int layerB, bool collide);
bool layersCollide(int layerA, int layerB);
// Never report or resolve anything between these two colliders.
void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
// Nearest non-trigger collider along the ray, unlimited length unless maxDistance is given.
std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance = 1e30f,
                                  unsigned layerMask = kDefaultRaycastLayers);
// The same from a camera through a screen point (pixels, origin bottom-left).
std::optional<RaycastHit> raycastFromScreen(const Camera& camera, Vec2 screenPoint);
// Inside a trigger or contact call: the world point where the reported pair touched. None outside
// such a call (a handler called directly, as tests do).
std::optional<Vec3> reportedContactPoint();

}  // namespace Physics
}  // namespace rb
