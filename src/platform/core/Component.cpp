/*
 * Passes a component's requests through its owner to the scene, which takes over tasks and delayed
 * calls; the table of named methods stays in the component.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace rb {

Component::~Component() = default;

// owner_ is null until GameObject::adopt sets it, after the constructor has run, so a constructor
// must not call this or the other methods that go through owner_.
Transform& Component::transform() const { return owner_->transform(); }

Engine& Component::engine() const { return owner_->scene().engine(); }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy(); }

void Component::startTask(Task task) {
    if (task.done()) return;
    owner_->scene().adoptTask(*this, std::move(task));
}

void Component::invoke(std::string_view method, float delaySeconds) {
    owner_->scene().scheduleCall(*this, std::string(method), delaySeconds);
}

// Registering a name again replaces its earlier function.
void Component::registerMethod(std::string name, std::function<void()> fn) { methods_[std::move(name)] = std::move(fn); }

bool Component::hasMethod(std::string_view name) const { return methods_.find(std::string(name)) != methods_.end(); }

bool Component::callMethod(std::string_view name) {
    auto it = methods_.find(std::string(name));
    if (it == methods_.end()) {
        log("No method " + std::string(name) + " on " + owner_->name());
        return false;
    }
    auto fn = it->second;  // the call may register or replace methods
    fn();
    return true;
}

}  // namespace rb
