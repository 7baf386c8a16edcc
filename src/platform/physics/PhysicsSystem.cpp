#include "platform/physics/PhysicsSystem.h"

#include "platform/core/StateHash.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <utility>
#include <cmath>
#include <mutex>
#include <optional>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsImpl.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/render/Mesh.h"

namespace rb {
namespace {

btScalar averageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}

constexpr float kMaxRayLength = 1e5f;    // metres: "unlimited" rays stay finite for Bullet
constexpr float kMinMass = 1e-4f;        // kg: a body of mass 0 would be static in Bullet
constexpr float kBoxMargin = 0.04f;      // Bullet's default margin, m
constexpr float kEmptyBodyInertia = 0.1f;  // kg m^2 per kg, for bodies without solid shapes

using ColliderImpl = Collider::Impl;
using BodyImpl = Rigidbody::Impl;

// ---- shapes and placement ------------------------------------------------------------------

struct Placement {
    Vec3 position;
    Quat rotation;
    Vec3 axisScale;  // absolute sizes along the object's own axes
    Mat4 matrix;
};

// World placement of a collider: its centre through the object's full matrix; a proper rotation
// (a mirrored matrix flips one axis, which leaves the symmetric shapes unchanged).
Placement placementOf(const Collider& c) {
    const Mat4 m = c.transform().localToWorld();
    Placement p;
    p.matrix = m;
    p.position = Vec3(m * Vec4(c.center, 1.0f));
    glm::mat3 axes(m);
    for (int i = 0; i < 3; ++i) {
        p.axisScale[i] = glm::length(axes[i]);
        if (p.axisScale[i] > 0) axes[i] /= p.axisScale[i];
    }
    if (glm::determinant(axes) < 0) axes[0] = -axes[0];
    p.rotation = glm::normalize(glm::quat_cast(axes));
    return p;
}

// Scale read off a bone's matrix wobbles in its last bits as the bone turns: within this share of
// the size it is the same shape, which is kept rather than rebuilt (and its pairs found afresh).
constexpr float kSameScaleShare = 1e-5f;

bool sameScale(const Vec3& a, const Vec3& b) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > kSameScaleShare * std::max(std::abs(a[i]), std::abs(b[i]))) return false;
    return true;
}

bool sameShape(const ColliderImpl::ShapeKey& a, const ColliderImpl::ShapeKey& b) {
    ColliderImpl::ShapeKey scaled = a;
    scaled.axisScale = b.axisScale;
    return scaled == b && sameScale(a.axisScale, b.axisScale);
}

btTransform btPose(const Vec3& p, const Quat& q) { return btTransform(rb::toBt(q), rb::toBt(p)); }

float maxOtherAxes(const Vec3& s, int axis) {
    return std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
}

ColliderImpl::ShapeKey keyOf(const Collider& c, const Placement& p) {
    ColliderImpl::ShapeKey k;
    k.shape = c.shape;
    k.size = c.size;
    k.radius = c.radius;
    k.height = c.height;
    k.axis = std::clamp(c.axis, 0, 2);
    k.axisScale = p.axisScale;
    if (c.shape == Collider::Shape::Mesh) {
        k.meshMatrix = p.matrix;
        k.mesh = c.mesh.get();
    }
    return k;
}

std::unique_ptr<btCollisionShape> capsuleShape(const ColliderImpl::ShapeKey& k) {
    const float r = k.radius * maxOtherAxes(k.axisScale, k.axis);
    const float between = std::max(0.0f, k.height * k.axisScale[k.axis] - 2 * r);
    if (k.axis == 0) return std::make_unique<btCapsuleShapeX>(r, between);
    if (k.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, between);
    return std::make_unique<btCapsuleShape>(r, between);
}

std::unique_ptr<btCollisionShape> boxShape(const ColliderImpl::ShapeKey& k) {
    const Vec3 half = glm::abs(k.size) * k.axisScale * 0.5f;
    auto box = std::make_unique<btBoxShape>(toBt(half));
    const float smallest = std::min({half.x, half.y, half.z});
    box->setMargin(std::min(kBoxMargin, 0.25f * smallest));
    return box;
}

void buildMesh(ColliderImpl& c) {
    c.triangles = std::make_unique<btTriangleMesh>();
    const MeshData* mesh = c.owner->mesh.get();
    if (mesh) {
        const Mat4& m = c.key.meshMatrix;
        auto world = [&](unsigned i) { return toBt(Vec3(m * Vec4(mesh->positions[i], 1.0f))); };
        const std::size_t n = mesh->positions.size();
        for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
            const unsigned a = mesh->indices[i], b = mesh->indices[i + 1], d = mesh->indices[i + 2];
            if (a < n && b < n && d < n) c.triangles->addTriangle(world(a), world(b), world(d));
        }
    }
    if (c.triangles->getNumTriangles() == 0) {  // Bullet needs at least one triangle
        c.shape = std::make_unique<btEmptyShape>();
        return;
    }
    c.shape = std::make_unique<btBvhTriangleMeshShape>(c.triangles.get(), true);
}

void buildShape(ColliderImpl& c) {
    const auto& k = c.key;
    switch (k.shape) {
        case Collider::Shape::Box: c.shape = boxShape(k); break;
        case Collider::Shape::Sphere:
            c.shape = std::make_unique<btSphereShape>(k.radius * std::max({k.axisScale.x, k.axisScale.y, k.axisScale.z}));
            break;
        case Collider::Shape::Capsule: c.shape = capsuleShape(k); break;
        case Collider::Shape::Mesh: buildMesh(c); break;
    }
    c.shape->setUserPointer(&c);
}

// ---- pair filtering --------------------------------------------------------------------------

ColliderImpl* colliderOfShape(const btCollisionShape* s) {
    return s ? static_cast<ColliderImpl*>(s->getUserPointer()) : nullptr;
}

bool collidersMayTouch(const ColliderImpl& a, const ColliderImpl& b) {
    if (a.body && a.body == b.body) return false;
    if (!a.active || !b.active) return false;
    return a.settings->layersCollide(a.layer, b.layer) && !a.settings->isIgnored(a.owner, b.owner);
}

bool childShapesMayTouch(const btCollisionShape* s0, const btCollisionShape* s1) {
    const ColliderImpl* a = colliderOfShape(s0);
    const ColliderImpl* b = colliderOfShape(s1);
    return !a || !b || collidersMayTouch(*a, *b);
}

ColliderImpl* asCollider(const btCollisionObject* o) {
    return o->getUserIndex() == kColliderObject ? static_cast<ColliderImpl*>(o->getUserPointer()) : nullptr;
}
BodyImpl* asBody(const btCollisionObject* o) {
    return o->getUserIndex() == kBodyObject ? static_cast<BodyImpl*>(o->getUserPointer()) : nullptr;
}

// Object-level test when Bullet finds two bounding boxes overlapping; the compound children of
// bodies are tested one by one through the child callbacks.
bool objectsMayTouch(const btCollisionObject* o0, const btCollisionObject* o1) {
    ColliderImpl* c0 = asCollider(o0);
    ColliderImpl* c1 = asCollider(o1);
    BodyImpl* b0 = asBody(o0);
    BodyImpl* b1 = asBody(o1);
    if (b0 && b1) return b0->hasSolids() && b1->hasSolids();
    if (b0 && c1) return b0->hasSolids() && c1->body != b0->owner;
    if (b1 && c0) return b1->hasSolids() && c0->body != b1->owner;
    if (c0 && c1) return (c0->body || c1->body) && collidersMayTouch(*c0, *c1);
    return false;
}

struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return objectsMayTouch(static_cast<const btCollisionObject*>(p0->m_clientObject),
                               static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
};

// The collider behind one side of a contact or ray hit (`childIndex`: compound child).
ColliderImpl* colliderAt(const btCollisionObject* o, int childIndex) {
    if (ColliderImpl* c = asCollider(o)) return c;
    BodyImpl* b = asBody(o);
    if (!b || !b->hasSolids() || childIndex < 0 || childIndex >= b->compound->getNumChildShapes()) return nullptr;
    return colliderOfShape(b->compound->getChildShape(childIndex));
}

// Triggers go in the sensor group so that they meet static and kinematic objects too.
int groupOf(const ColliderImpl& c) {
    return c.owner->isTrigger ? btBroadphaseProxy::SensorTrigger : btBroadphaseProxy::StaticFilter;
}

// ---- contacts ----------------------------------------------------------------------------------

// A touching pair, its sides ordered by when they joined the world, so that reports go out in
// the same order on every run (never by memory address).
struct Contact {
    Collider* a;
    Collider* b;
    std::uint64_t orderA, orderB;
    Vec3 point;
    bool operator<(const Contact& o) const { return orderA != o.orderA ? orderA < o.orderA : orderB < o.orderB; }
    bool samePair(const Contact& o) const { return a == o.a && b == o.b; }
};

// `reported` holds the point while a pair's calls run (the world's own, so worlds side by side
// report their own).
void deliverTo(GameObject& target, Collider& other, bool trigger, const Vec3& point, std::optional<Vec3>& reported) {
    struct Reporting {
        std::optional<Vec3>& at;
        Reporting(std::optional<Vec3>& slot, const Vec3& p) : at(slot) { at = p; }
        ~Reporting() { at.reset(); }
    } reporting(reported, point);
    std::vector<Component*> comps;  // a handler may add components
    for (const auto& c : target.components()) comps.push_back(c.get());
    const Collision collision{&other, &other.gameObject(), point};
    for (Component* c : comps) {
        if (trigger)
            c->onTriggerEnter(other);
        else
            c->onCollisionEnter(collision);
    }
}

// One side of a pair hears of the other on its own object and on the object of its body.
void deliverSide(Collider& self, Collider& other, bool trigger, const Vec3& point, std::optional<Vec3>& reported) {
    deliverTo(self.gameObject(), other, trigger, point, reported);
    Rigidbody* body = self.impl() ? self.impl()->body : nullptr;
    if (body && &body->gameObject() != &self.gameObject())
        deliverTo(body->gameObject(), other, trigger, point, reported);
}

struct NearestSolidRay : btCollisionWorld::RayResultCallback {
    unsigned layerMask;
    ColliderImpl* hit = nullptr;
    explicit NearestSolidRay(unsigned mask) : layerMask(mask) {}

    bool accepts(const ColliderImpl* c) const {
        return c && c->active && !c->owner->isTrigger && ((layerMask >> (c->layer & 31)) & 1u);
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (const ColliderImpl* c = asCollider(o)) return accepts(c);
        return asBody(o) != nullptr;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderImpl* c = colliderAt(r.m_collisionObject, child);
        if (!accepts(c) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        hit = c;
        return m_closestHitFraction;
    }
};

// Bullet's pair callbacks are process-wide. Ours are stateless (they read only the pair at hand and
// this thread's physics settings), so they are set once for every world on every thread and never
// cleared: a world ending on one thread must not take them from a world stepping on another.
void installBulletCallbacks() {
    static std::once_flag once;
    std::call_once(once, [] {
        gCompoundChildShapePairCallback = &childShapesMayTouch;
        gCompoundCompoundChildShapePairCallback = &childShapesMayTouch;
        // Touching sides slide by the average of their frictions (Bullet's own rule multiplies
        // them, which lets a pushed fighter skate over the lawn).
        gCalculateCombinedFrictionCallback = averageFriction;
    });
}

// Bullet's damping d keeps (1 - d)^t of the velocity after t seconds; a drag k takes k * step of
// it each step.
float dampingFor(float drag, float step) {
    const float keep = std::clamp(1.0f - drag * step, 0.0f, 1.0f);
    return std::clamp(1.0f - std::pow(keep, 1.0f / step), 0.0f, 1.0f);
}

}  // namespace

// ---- the world -------------------------------------------------------------------------------

struct PhysicsSystem::World {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    std::vector<std::unique_ptr<ColliderImpl>> colliders;  // registration order
    std::vector<std::unique_ptr<BodyImpl>> bodies;
    std::vector<Contact> touching;  // sorted pairs in contact after the last step
    std::uint64_t reports = 0;      // steps whose new contacts were delivered
    unsigned settingsVersion = 0;
    PhysicsSettings settings;
    std::optional<Vec3> reportedPoint;  // while a pair's calls run

    World() {
        world.setGravity(btVector3(0, -kGravity, 0));
        world.getPairCache()->setOverlapFilterCallback(&filter);
        installBulletCallbacks();
    }
    ~World() {
        for (auto& c : colliders) detach(*c);
        for (auto& b : bodies) detach(*b);
    }

    void detach(ColliderImpl& c) {
        if (c.inWorld) world.removeCollisionObject(c.object.get());
        c.inWorld = false;
        if (c.owner) c.owner->setImpl(nullptr);
    }
    void detach(BodyImpl& b) {
        if (b.inWorld) world.removeRigidBody(b.body.get());
        b.inWorld = false;
        if (b.owner) b.owner->setImpl(nullptr);
    }

    void sync();
    void resolve(ColliderImpl& c);
    void updateCollider(ColliderImpl& c);
    void placeOwnObject(ColliderImpl& c, const Placement& p);
    void rebuildBody(BodyImpl& b);
    void syncBody(BodyImpl& b);
    void readdAll();
    void applyForces(float step);
    void writeBack();
    void report();
    void forgetContacts(const Collider* c) {
        std::erase_if(touching, [c](const Contact& k) { return k.a == c || k.b == c; });
    }
};

void PhysicsSystem::World::resolve(ColliderImpl& c) {
    Rigidbody* body = c.owner->attachedRigidbody();
    if (body && !body->impl()) return;  // its body registers in the same wake-up; wait for it
    c.body = body;
    c.resolved = true;
    if (c.inCompound()) body->impl()->dirty = true;
}

void PhysicsSystem::World::placeOwnObject(ColliderImpl& c, const Placement& p) {
    if (!c.object) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setUserPointer(&c);
        c.object->setUserIndex(kColliderObject);
    }
    if (c.object->getCollisionShape() != c.shape.get()) c.object->setCollisionShape(c.shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.owner->isTrigger) flags = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
    c.object->setCollisionFlags(flags);
    c.object->setFriction(c.owner->friction);
    c.object->forceActivationState(DISABLE_DEACTIVATION);
    // Meshes carry their placement in their vertices.
    c.object->setWorldTransform(c.key.shape == Collider::Shape::Mesh ? btTransform::getIdentity()
                                                                      : btPose(p.position, p.rotation));
    const bool want = c.active;
    if (want && !c.inWorld) {
        world.addCollisionObject(c.object.get(), groupOf(c), btBroadphaseProxy::AllFilter);
    } else if (!want && c.inWorld) {
        world.removeCollisionObject(c.object.get());
    }
    c.inWorld = want;
}

void PhysicsSystem::World::updateCollider(ColliderImpl& c) {
    if (!c.resolved) resolve(c);
    if (!c.resolved) return;
    const bool active = c.owner->isActiveAndEnabled();
    const int layer = c.owner->gameObject().layer();
    const Placement p = placementOf(*c.owner);
    const ColliderImpl::ShapeKey key = keyOf(*c.owner, p);
    const bool rebuilt = !c.shape || !sameShape(key, c.key);
    if (rebuilt) {
        c.key = key;
        buildShape(c);
    }
    const bool changed = rebuilt || active != c.active || layer != c.layer;
    c.active = active;
    c.layer = layer;
    if (c.inCompound()) {
        if (changed) c.body->impl()->dirty = true;
        return;
    }
    if (changed && c.inWorld) {  // new shape or filter: let Bullet find its pairs afresh
        world.removeCollisionObject(c.object.get());
        c.inWorld = false;
    }
    placeOwnObject(c, p);
}

void PhysicsSystem::World::rebuildBody(BodyImpl& b) {
    if (b.inWorld) world.removeRigidBody(b.body.get());
    b.inWorld = false;
    b.solids.clear();
    for (auto& c : colliders)
        if (c->resolved && c->body == b.owner && c->inCompound() && c->active && c->shape) b.solids.push_back(c.get());
    b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.solids.size()));
    const btTransform bodyWorld = btPose(b.owner->transform().position(), b.owner->transform().rotation());
    for (ColliderImpl* c : b.solids) {
        const Placement p = placementOf(*c->owner);
        b.compound->addChildShape(bodyWorld.inverse() * btPose(p.position, p.rotation), c->shape.get());
    }
    if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
    btCollisionShape* shape = b.hasSolids() ? static_cast<btCollisionShape*>(b.compound.get()) : b.empty.get();

    b.kinematic = b.owner->isKinematic;
    b.mass = b.owner->mass;
    const float mass = b.kinematic ? 0.0f : std::max(b.owner->mass, kMinMass);
    btVector3 inertia(0, 0, 0);
    if (mass > 0) {
        if (b.hasSolids())
            b.compound->calculateLocalInertia(mass, inertia);
        else
            inertia = btVector3(1, 1, 1) * (mass * kEmptyBodyInertia);
    }
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(&b);
        b.body->setUserIndex(kBodyObject);
        b.body->setLinearVelocity(toBt(b.owner->velocity()));
        b.body->setAngularVelocity(toBt(b.owner->angularVelocity()));
    } else {
        b.body->setCollisionShape(shape);
        b.body->setMassProps(mass, inertia);
        b.body->updateInertiaTensor();
    }
    b.body->setFriction(b.friction());
    int flags = b.body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.body->setCollisionFlags(flags);
    b.body->forceActivationState(b.kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    b.body->setWorldTransform(bodyWorld);
    b.body->setInterpolationWorldTransform(bodyWorld);
    b.synced = false;
    b.dirty = false;
    if (b.owner->gameObject().activeInHierarchy()) {
        world.addRigidBody(b.body.get());
        b.inWorld = true;
    }
}

void PhysicsSystem::World::syncBody(BodyImpl& b) {
    Rigidbody& rb = *b.owner;
    if (rb.isKinematic != b.kinematic || rb.mass != b.mass || rb.gameObject().activeInHierarchy() != b.inWorld)
        b.dirty = true;
    if (b.dirty) rebuildBody(b);
    btRigidBody& body = *b.body;
    const Vec3 pos = rb.transform().position();
    const Quat rot = rb.transform().rotation();
    const btTransform bodyWorld = btPose(pos, rot);
    if (!b.synced || pos != b.syncedPosition || rot != b.syncedRotation) {  // moved by the game
        body.setWorldTransform(bodyWorld);
        body.setInterpolationWorldTransform(bodyWorld);
        if (!b.kinematic) body.activate(true);
        b.syncedPosition = pos;
        b.syncedRotation = rot;
        b.synced = true;
    }
    // Colliders on bones follow the animated pose.
    const btTransform toBody = bodyWorld.inverse();
    for (int i = 0; i < static_cast<int>(b.solids.size()); ++i) {
        const Placement p = placementOf(*b.solids[i]->owner);
        b.compound->updateChildTransform(i, toBody * btPose(p.position, p.rotation), false);
    }
    if (b.hasSolids()) b.compound->recalculateLocalAabb();

    const bool gravity = rb.useGravity && !b.kinematic;
    body.setFlags(gravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(gravity ? btVector3(0, -kGravity, 0) : btVector3(0, 0, 0));
    body.setDamping(dampingFor(rb.drag, Time::kFixedStep), dampingFor(rb.angularDrag, Time::kFixedStep));
    body.setAngularFactor(btVector3(rb.freezeRotationX ? 0 : 1, rb.freezeRotationY ? 0 : 1, rb.freezeRotationZ ? 0 : 1));
}

void PhysicsSystem::World::readdAll() {
    for (auto& c : colliders)
        if (c->inWorld) {
            world.removeCollisionObject(c->object.get());
            world.addCollisionObject(c->object.get(), groupOf(*c), btBroadphaseProxy::AllFilter);
        }
    for (auto& b : bodies) b->dirty = true;
}

void PhysicsSystem::World::sync() {
    if (settingsVersion != settings.version()) {
        settingsVersion = settings.version();
        readdAll();
    }
    for (auto& c : colliders) updateCollider(*c);
    for (auto& b : bodies) syncBody(*b);
    world.updateAabbs();
}

void PhysicsSystem::World::applyForces(float step) {
    for (auto& b : bodies) {
        Rigidbody& rb = *b->owner;
        const Vec3 dv = rb.pendingForce / std::max(rb.mass, kMinMass) * step + rb.pendingVelocityChange;
        rb.pendingForce = Vec3(0);
        rb.pendingVelocityChange = Vec3(0);
        if (b->kinematic || !b->inWorld || dv == Vec3(0)) continue;
        b->body->setLinearVelocity(b->body->getLinearVelocity() + toBt(dv));
        b->body->activate(true);
    }
}

namespace {
void addVector(StateHash& hash, const btVector3& v) {
    hash.add(v.x());
    hash.add(v.y());
    hash.add(v.z());
}
}  // namespace

void PhysicsSystem::addToStateHash(StateHash& hash) const {
    for (const auto& b : world_->bodies) {
        const bool simulated = b->inWorld && b->body;
        hash.add(simulated);
        if (!simulated) continue;
        const btTransform& t = b->body->getWorldTransform();
        addVector(hash, t.getOrigin());
        for (int row = 0; row < 3; ++row) addVector(hash, t.getBasis().getRow(row));
        addVector(hash, b->body->getLinearVelocity());
        addVector(hash, b->body->getAngularVelocity());
    }
    // Triggers and static shapes where the last step had them: the fighters' bones carry the hit
    // zones and striking colliders, so a pose a little off shows here long before a blow lands
    // differently.
    for (const auto& c : world_->colliders) {
        const bool placed = c->inWorld && c->object;
        hash.add(placed);
        if (!placed) continue;
        const btTransform& t = c->object->getWorldTransform();
        addVector(hash, t.getOrigin());
        for (int row = 0; row < 3; ++row) addVector(hash, t.getBasis().getRow(row));
    }
}

void PhysicsSystem::World::writeBack() {
    for (auto& b : bodies) {
        if (!b->inWorld || b->kinematic) continue;
        const btTransform& t = b->body->getWorldTransform();
        Transform& tr = b->owner->transform();
        tr.setPosition(toVec(t.getOrigin()));
        const Quat rot = toQuat(t.getRotation());
        if (rot != b->syncedRotation) tr.setRotation(rot);
        b->syncedPosition = tr.position();
        b->syncedRotation = tr.rotation();
    }
}

void PhysicsSystem::World::report() {
    std::vector<Contact> now;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > 0) continue;  // near, not touching
            ColliderImpl* a = colliderAt(m->getBody0(), pt.m_index0);
            ColliderImpl* b = colliderAt(m->getBody1(), pt.m_index1);
            if (!a || !b || a == b || !collidersMayTouch(*a, *b)) continue;
            if (b->order < a->order) std::swap(a, b);
            now.push_back({a->owner, b->owner, a->order, b->order, toVec(pt.getPositionWorldOnB())});
        }
    }
    std::stable_sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end(), [](const Contact& x, const Contact& y) { return x.samePair(y); }),
              now.end());
    std::vector<Contact> began;
    for (const Contact& k : now)
        if (!std::binary_search(touching.begin(), touching.end(), k)) began.push_back(k);
    touching = std::move(now);
    // A handler may switch a collider off (a spell that has struck); from then on the contacts of
    // this step that name it are dropped, so that it touches nothing more.
    const auto live = [](const Contact& k) { return k.a->isActiveAndEnabled() && k.b->isActiveAndEnabled(); };
    // Contacts of one step are handled one after the other, and the first can cancel the next (a
    // blow that lands interrupts the other fighter's punch). Going through them in creation order
    // on every step would let the older object always strike first when two blows land together;
    // every other step goes the other way, so neither fighter wins the trades by its place in the
    // scene.
    if (++reports % 2 == 0) std::reverse(began.begin(), began.end());
    for (const Contact& k : began) {
        const bool trigger = k.a->isTrigger || k.b->isTrigger;
        if (live(k)) deliverSide(*k.a, *k.b, trigger, k.point, reportedPoint);
        if (live(k)) deliverSide(*k.b, *k.a, trigger, k.point, reportedPoint);
    }
}

// ---- the system --------------------------------------------------------------------------------

PhysicsSystem::PhysicsSystem() : world_(std::make_unique<World>()) {}
PhysicsSystem::~PhysicsSystem() = default;

PhysicsSettings& PhysicsSystem::settings() { return world_->settings; }
const PhysicsSettings& PhysicsSystem::settings() const { return world_->settings; }
std::optional<Vec3> PhysicsSystem::reportedContactPoint() const { return world_->reportedPoint; }

void PhysicsSystem::startFreshWorld() {
    if (!std::exchange(freshWorldWanted_, false)) return;
    if (!world_->colliders.empty() || !world_->bodies.empty()) return;  // something outlived its scene
    auto fresh = std::make_unique<World>();
    fresh->settings = std::move(world_->settings);
    world_ = std::move(fresh);
    nextColliderOrder_ = 1;
}

void PhysicsSystem::add(Collider& c) {
    if (c.impl()) return;
    startFreshWorld();
    auto impl = std::make_unique<ColliderImpl>();
    impl->owner = &c;
    impl->settings = &world_->settings;
    impl->order = nextColliderOrder_++;
    c.setImpl(impl.get());
    world_->colliders.push_back(std::move(impl));
}

void PhysicsSystem::remove(Collider& c) {
    World& w = *world_;
    auto it = std::find_if(w.colliders.begin(), w.colliders.end(), [&](const auto& p) { return p->owner == &c; });
    if (it == w.colliders.end()) return;
    ColliderImpl& impl = **it;
    w.detach(impl);
    const bool wasSolidChild = impl.resolved && impl.inCompound();
    Rigidbody* body = impl.body;
    w.forgetContacts(&c);
    w.colliders.erase(it);
    if (wasSolidChild && body && body->impl()) w.rebuildBody(*body->impl());  // the compound held its shape
}

void PhysicsSystem::add(Rigidbody& b) {
    if (b.impl()) return;
    startFreshWorld();
    auto impl = std::make_unique<BodyImpl>();
    impl->owner = &b;
    b.setImpl(impl.get());
    world_->bodies.push_back(std::move(impl));
}

void PhysicsSystem::remove(Rigidbody& b) {
    World& w = *world_;
    auto it = std::find_if(w.bodies.begin(), w.bodies.end(), [&](const auto& p) { return p->owner == &b; });
    if (it == w.bodies.end()) return;
    w.detach(**it);
    for (auto& c : w.colliders)  // its colliders look for a carrier again
        if (c->body == &b) {
            if (c->inWorld) w.world.removeCollisionObject(c->object.get());
            c->inWorld = false;
            c->body = nullptr;
            c->resolved = false;
        }
    w.bodies.erase(it);
}

void PhysicsSystem::fixedStep(Scene&, float step) {
    World& w = *world_;
    w.sync();
    w.applyForces(step);
    w.world.stepSimulation(step, 0);  // no sub-steps: exactly one step of `step`
    w.writeBack();
    w.report();
}

void PhysicsSystem::sceneUnloading(Scene&) {
    world_->touching.clear();
    freshWorldWanted_ = true;
}

std::optional<RaycastHit> PhysicsSystem::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 unsigned layerMask) {
    const float len = glm::length(direction);
    if (!(len > 0)) return std::nullopt;
    world_->sync();
    const float reach = std::min(maxDistance, kMaxRayLength);
    const Vec3 to = origin + direction / len * reach;
    NearestSolidRay ray(layerMask);
    world_->world.rayTest(toBt(origin), toBt(to), ray);
    if (!ray.hit) return std::nullopt;
    RaycastHit hit;
    hit.collider = ray.hit->owner;
    hit.gameObject = &ray.hit->owner->gameObject();
    hit.distance = ray.m_closestHitFraction * reach;
    hit.point = origin + direction / len * hit.distance;
    return hit;
}

}  // namespace rb

namespace rb {


}  // namespace rb
