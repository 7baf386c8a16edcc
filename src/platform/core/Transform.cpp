/*
 * Converts between an object's local position, rotation and scale and their world values by
 * walking up the parent chain. Only local values are stored as truth: the world setters solve for
 * them through the parent, then call moved() to tell the scene. The world matrix is a cache, valid
 * only while the scene's transform epoch equals the one it was computed in.
 */
#include "platform/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace rb {

Transform* Transform::parent() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

void Transform::moved() const { owner_.scene().transformsMoved(); }

Mat4 Transform::localToWorld() const {
    const std::uint64_t epoch = owner_.scene().transformEpoch();
    if (worldEpoch_ == epoch) return world_;
    // Applied right to left: scale, then rotation, then translation. The call on the parent
    // refreshes its cache too, so siblings read in the same epoch reuse it.
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.0f), localScale_);
    const Transform* p = parent();
    world_ = p ? p->localToWorld() * local : local;
    worldEpoch_ = epoch;
    return world_;
}

Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

Vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? Vec3(p->localToWorld() * Vec4(localPosition_, 1.0f)) : localPosition_;
}

Quat Transform::rotation() const {
    const Transform* p = parent();
    return p ? p->rotation() * localRotation_ : localRotation_;
}

// Multiplies axis by axis and ignores rotations on the way up, so it cannot express the skew of a
// turned child under an unevenly scaled parent.
Vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? p->lossyScale() * localScale_ : localScale_;
}

void Transform::setPosition(const Vec3& world) {
    const Transform* p = parent();
    localPosition_ = p ? Vec3(p->worldToLocal() * Vec4(world, 1.0f)) : world;
    moved();
}

void Transform::setRotation(const Quat& world) {
    const Transform* p = parent();
    // Solves parent * local = world for local; normalizing keeps rounding errors from building up.
    localRotation_ = p ? glm::normalize(glm::inverse(p->rotation()) * world) : glm::normalize(world);
    moved();
}

Vec3 Transform::transformPoint(const Vec3& local) const { return Vec3(localToWorld() * Vec4(local, 1.0f)); }

void Transform::rotate(const Vec3& eulerDegrees) {
    // Multiplying on the right turns about the object's own axes; on the left it would turn about
    // the parent's.
    localRotation_ = glm::normalize(localRotation_ * quatFromEuler(eulerDegrees));
    moved();
}

void Transform::lookAt(const Vec3& target, const Vec3& worldUp) {
    setRotation(lookRotation(target - position(), worldUp));
}

void Transform::setParent(Transform* newParent, bool keepWorld) {
    // Read before the parent changes, since afterwards the same calls would go through the new
    // parent.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    owner_.attachTo(newParent ? &newParent->gameObject() : nullptr);
    if (!keepWorld) return;
    setPosition(worldPos);
    setRotation(worldRot);
    const Vec3 ps = newParent ? newParent->lossyScale() : Vec3(1.0f);
    // A world scale of 6 under a parent scale of 2 becomes 3; an axis on which the parent is 0
    // takes the world scale unchanged, avoiding a division by zero.
    localScale_ = Vec3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x, ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                       ps.z != 0 ? worldScale.z / ps.z : worldScale.z);
    moved();
}

}  // namespace rb
