#pragma once
#include <cstdint>
// The physics world of a running engine, on Bullet. Colliders and rigid bodies register here when
// they wake and leave when they end. Before each fixed step every body, trigger and static shape
// is placed where its object stands now (bones move with animation between steps); after the
// step the bodies' objects take the bodies' new places, and the pairs that began to touch in the
// step are reported: triggers by onTriggerEnter, solid pairs by onCollisionEnter, to the
// components of each collider's object and of the object carrying its rigid body.
//
// Trigger and contact calls need a rigid body on at least one side; colliders of one body never
// report each other; ignored pairs and layers that do not collide neither touch nor report.
// A collider that a handler switches off hears and is heard of no more in that step.
//
// Each scene gets a Bullet world of its own (made as its first collider or body joins, once the
// scene before has left nothing behind), with the settings carried over: what a scene simulates
// never depends on the scenes before it (a bout after the menus or after another bout plays as
// its replay does on its own, Bullet's pair order and the contacts' alternation included).
#include <memory>
#include <optional>

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSettings.h"

namespace rb {

class Collider;
class Rigidbody;
class StateHash;

class PhysicsSystem : public EngineSystem {
public:
    static constexpr float kGravity = 9.81f;  // m/s^2, downwards

    PhysicsSystem();
    ~PhysicsSystem() override;

    // This engine's layer matrix and ignored pairs, kept for the system's (the engine's) life.
    PhysicsSettings& settings();
    const PhysicsSettings& settings() const;
    // Inside a trigger or contact call: the world point where the reported pair touched.
    std::optional<Vec3> reportedContactPoint() const;

    void add(Collider& c);
    void remove(Collider& c);
    void add(Rigidbody& b);
    void remove(Rigidbody& b);

    // One step of `step` seconds: place, simulate, write back, report.
    void fixedStep(Scene&, float step) override;
    void sceneUnloading(Scene&) override;

    // Adds every rigid body in the world to a state hash, in the order the bodies joined it: its
    // position, rotation (the basis Bullet keeps) and linear and angular velocities; then every
    // trigger and static collider's place and rotation, in the order they joined.
    void addToStateHash(StateHash& hash) const;

    std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                      unsigned layerMask);

    struct World;

private:
    // A fresh world for the scene now loading, when the one before left nothing in the old.
    void startFreshWorld();

    std::unique_ptr<World> world_;
    std::uint64_t nextColliderOrder_ = 1;
    bool freshWorldWanted_ = false;  // a scene has gone: the next one starts a world of its own
};

}  // namespace rb
