/*
 * Keeps the layer matrix and the ignored collider pairs of each thread, and passes ray casts on to
 * the running engine's physics system. Changes raise a version counter; the physics system
 * compares it at its next sync and, on a difference, filters its pairs again. Colliders are held
 * here by bare pointer, so forget() has to run when one is destroyed.
 */
#include "platform/physics/Physics.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"

namespace rb {
namespace {

using Pair = std::pair<const Collider*, const Collider*>;

struct Settings {
    std::array<unsigned, Physics::kLayerCount> layerMasks;  // bit b of entry a: layers a and b collide
    std::vector<Pair> ignored;                              // sorted pairs (smaller pointer first)
    // Starts at 1 while a new World remembers 0, so its first sync sees a difference.
    unsigned version = 1;
    Settings() { layerMasks.fill(0xFFFFFFFFu); }
};

// Per thread: the game sets them the same way in every engine, and engines on threads side by side
// (the tournament's bouts) never see each other's colliders.
Settings& settings() {
    thread_local Settings s;
    return s;
}

Pair ordered(const Collider* a, const Collider* b) { return a < b ? Pair{a, b} : Pair{b, a}; }

bool validLayer(int layer) { return layer >= 0 && layer < Physics::kLayerCount; }

PhysicsSystem* currentPhysics() { return hasEngine() ? engine().system<PhysicsSystem>() : nullptr; }

}  // namespace

namespace PhysicsSettings {

bool isIgnored(const Collider* a, const Collider* b) {
    const auto& v = settings().ignored;
    return std::binary_search(v.begin(), v.end(), ordered(a, b));
}

void forget(const Collider* c) {
    auto& v = settings().ignored;
    const auto before = v.size();
    // A later collider at the same address would otherwise inherit these pairs. Erasing keeps the
    // rest sorted, as the binary search requires.
    std::erase_if(v, [c](const Pair& p) { return p.first == c || p.second == c; });
    if (v.size() != before) ++settings().version;
}

unsigned version() { return settings().version; }

void reset() {
    settings().layerMasks.fill(0xFFFFFFFFu);
    settings().ignored.clear();
    ++settings().version;
}

}  // namespace PhysicsSettings

namespace Physics {

void setLayerCollision(int layerA, int layerB, bool collide) {
    if (!validLayer(layerA) || !validLayer(layerB)) return;
    // Both entries are written because layersCollide() reads only one: parting layers 3 and 5
    // clears bit 5 of entry 3 and bit 3 of entry 5.
    auto& m = settings().layerMasks;
    if (collide) {
        m[layerA] |= 1u << layerB;
        m[layerB] |= 1u << layerA;
    } else {
        m[layerA] &= ~(1u << layerB);
        m[layerB] &= ~(1u << layerA);
    }
    ++settings().version;
}

bool layersCollide(int layerA, int layerB) {
    if (!validLayer(layerA) || !validLayer(layerB)) return true;
    return (settings().layerMasks[layerA] >> layerB) & 1u;
}

void ignoreCollision(Collider& a, Collider& b, bool ignore) {
    auto& v = settings().ignored;
    const Pair p = ordered(&a, &b);
    // The lower bound doubles as the insertion point, which keeps the list sorted and free of
    // duplicates.
    const auto it = std::lower_bound(v.begin(), v.end(), p);
    const bool present = it != v.end() && *it == p;
    if (ignore && !present) v.insert(it, p);
    if (!ignore && present) v.erase(it);
    ++settings().version;
}

std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance, unsigned layerMask) {
    PhysicsSystem* ps = currentPhysics();
    if (!ps) return std::nullopt;
    return ps->raycast(origin, direction, maxDistance, layerMask);
}

std::optional<RaycastHit> raycastFromScreen(const Camera& camera, Vec2 screenPoint) {
    // Without an engine the fallback size only shapes the ray; raycast() then finds no physics
    // system and returns nothing.
    const Vec2 screen = hasEngine() ? engine().screenSize() : Vec2(1280, 720);
    const Ray ray = camera.screenPointToRay(screenPoint, screen);
    return raycast(ray.origin, ray.direction);
}

}  // namespace Physics
}  // namespace rb
