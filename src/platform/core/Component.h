#pragma once
// Base of every scene component. The engine calls, in this order over a component's life:
// awake() when it is created (for a scene's own objects, once the whole scene is built), start()
// when its scene starts (or before its first frame tick, for objects copied in later), update()
// every frame, lateUpdate() after animation, the trigger/contact calls after physics steps, and
// onDestroy() when its object or scene ends. Deferred tasks and delayed calls end with it.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/Task.h"

namespace rb {

class Engine;
class GameObject;
class Transform;
class Collider;
struct Collision;

class Component {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    // The engine running this component's scene (clocks, input, systems, the game's session).
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    // Enabled and on an object that is active together with all its parents.
    bool isActiveAndEnabled() const;

    virtual void awake() {}
    virtual void start() {}
    // The base versions do nothing and mark the component as one the frame need not tick again:
    // most components (transforms' helpers, colliders, renderers) have no frame call at all.
    virtual void update() { ticksUpdate_ = false; }
    virtual void lateUpdate() { ticksLateUpdate_ = false; }
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onCollisionEnter(const Collision& /*contact*/) {}

    // Runs a deferred task owned by this component.
    void startTask(Task task);
    // Calls the method registered under `method` after `delaySeconds` of game time.
    void invoke(std::string_view method, float delaySeconds);
    // Methods by name, for button bindings and delayed calls.
    void registerMethod(std::string name, std::function<void()> fn);
    bool hasMethod(std::string_view name) const;
    // Calls a registered method; false (and a log line) if there is none by that name.
    bool callMethod(std::string_view name);

    bool hasStarted() const { return started_; }

private:
    friend class GameObject;
    friend class Scene;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool ticksUpdate_ = true;
    bool ticksLateUpdate_ = true;
    std::unordered_map<std::string, std::function<void()>> methods_;
};

}  // namespace rb
