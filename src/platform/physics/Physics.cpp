/*
 * Edits and queries the layer matrix and the ignored pairs, and offers free functions that forward
 * to the running engine's physics system. Edits raise a version number, which that system compares
 * at its next sync to filter its pairs again. Without a physics system, setters do nothing and ray
 * casts find nothing.
 */
#include "platform/physics/Physics.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"

namespace rb {

void PhysicsSettings::setLayerCollision(int layerA, int layerB, bool collide) {
    if (!validLayer(layerA) || !validLayer(layerB)) return;
    if (collide) {
        // Both entries change together to keep the matrix symmetric, as layersCollide reads only
        // the row of layerA.
        layerMasks_[layerA] |= 1u << layerB;
        layerMasks_[layerB] |= 1u << layerA;
    } else {
        layerMasks_[layerA] &= ~(1u << layerB);
        layerMasks_[layerB] &= ~(1u << layerA);
    }
    ++version_;
}

bool PhysicsSettings::layersCollide(int layerA, int layerB) const {
    if (!validLayer(layerA) || !validLayer(layerB)) return true;
    return (layerMasks_[layerA] >> layerB) & 1u;
}

void PhysicsSettings::ignore(const Collider& a, const Collider& b, bool ignore) {
    const Pair p = ordered(&a, &b);
    // The list stays sorted, so one search finds either the pair or the place to insert it, and
    // ignoring a pair twice stores it once.
    const auto it = std::lower_bound(ignored_.begin(), ignored_.end(), p);
    const bool present = it != ignored_.end() && *it == p;
    if (ignore && !present) ignored_.insert(it, p);
    if (!ignore && present) ignored_.erase(it);
    ++version_;
}

bool PhysicsSettings::isIgnored(const Collider* a, const Collider* b) const {
    return std::binary_search(ignored_.begin(), ignored_.end(), ordered(a, b));
}

void PhysicsSettings::forget(const Collider* c) {
    const auto before = ignored_.size();
    std::erase_if(ignored_, [c](const Pair& p) { return p.first == c || p.second == c; });
    // Removing a collider that was in no pair leaves the version alone, which spares the world
    // from adding its objects again.
    if (ignored_.size() != before) ++version_;
}

namespace Physics {
namespace {
PhysicsSystem* currentPhysics() { return hasEngine() ? engine().system<PhysicsSystem>() : nullptr; }
}  // namespace

void setLayerCollision(int layerA, int layerB, bool collide) {
    if (PhysicsSystem* ps = currentPhysics()) ps->settings().setLayerCollision(layerA, layerB, collide);
}

bool layersCollide(int layerA, int layerB) {
    const PhysicsSystem* ps = currentPhysics();
    return !ps || ps->settings().layersCollide(layerA, layerB);
}

void ignoreCollision(Collider& a, Collider& b, bool ignore) {
    if (PhysicsSystem* ps = currentPhysics()) ps->settings().ignore(a, b, ignore);
}

std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance, unsigned layerMask) {
    PhysicsSystem* ps = currentPhysics();
    if (!ps) return std::nullopt;
    return ps->raycast(origin, direction, maxDistance, layerMask);
}

std::optional<RaycastHit> raycastFromScreen(const Camera& camera, Vec2 screenPoint) {
    const Vec2 screen = hasEngine() ? engine().screenSize() : Vec2(1280, 720);
    const Ray ray = camera.screenPointToRay(screenPoint, screen);
    // The default mask skips layer 2, and the physics system cuts the default length of 1e30 to
    // 1e5 m.
    return raycast(ray.origin, ray.direction);
}

std::optional<Vec3> reportedContactPoint() {
    const PhysicsSystem* ps = currentPhysics();
    return ps ? ps->reportedContactPoint() : std::nullopt;
}

}  // namespace Physics
}  // namespace rb
