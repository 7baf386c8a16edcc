/*
 * Searches a scene's object tree by name and keeps its links in step when an object gains a
 * component or a new parent. Name searches go down the child lists, while the active check climbs
 * the parent pointers. Both kinds of change are passed on to the scene.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Scene.h"

namespace rb {

GameObject::GameObject(Scene& scene, std::string name) : scene_(scene), name_(std::move(name)), transform_(*this) {}

// Defined here because destroying components_ needs the complete Component type, which the header
// merely forward-declares.
GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

GameObject* GameObject::findChild(std::string_view name) const {
    for (GameObject* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

GameObject* GameObject::findByNamePart(std::string_view part, Search order) {
    auto matches = [part](const GameObject& o) { return o.name_.find(part) != std::string::npos; };
    if (order == Search::DepthFirst) {
        if (matches(*this)) return this;
        for (GameObject* c : children_)
            if (GameObject* found = c->findByNamePart(part, order)) return found;
        return nullptr;
    }
    // The whole row is tested before going deeper: with children A and Hit, a Hit below A loses to
    // the direct child.
    for (GameObject* c : children_)
        if (matches(*c)) return c;
    for (GameObject* c : children_)
        if (GameObject* found = c->findByNamePart(part, order)) return found;
    return nullptr;
}

GameObject* GameObject::findDescendant(std::string_view name) {
    if (name_ == name) return this;
    for (GameObject* c : children_)
        if (GameObject* found = c->findDescendant(name)) return found;
    return nullptr;
}

void GameObject::adopt(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // Must come before componentAdded, which may wake the component at once and reads its owner.
    raw->owner_ = this;
    components_.push_back(std::move(c));
    scene_.componentAdded(*raw);
}

void GameObject::attachTo(GameObject* newParent) {
    // Keeps the object's place among its siblings; a real move puts it last.
    if (newParent == parent_) return;
    auto& from = parent_ ? parent_->children_ : scene_.roots_;
    from.erase(std::remove(from.begin(), from.end(), this), from.end());
    parent_ = newParent;
    (parent_ ? parent_->children_ : scene_.roots_).push_back(this);
    ++scene_.hierarchyVersion_;
    scene_.transformsMoved();
}

}  // namespace rb
