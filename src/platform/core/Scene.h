#pragma once
// One loaded scene: it owns every object, component, deferred task and delayed call in it, and
// ends them all when it is unloaded. Objects are kept in hierarchy order through the root list.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Task.h"

namespace rb {

class Component;
class Engine;
class GameObject;

class Scene {
public:
    Scene(std::string name, Engine& engine);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    // The engine that loaded this scene; it outlives the scene.
    Engine& engine() const { return engine_; }

    // Creates an empty object (a root when `parent` is null).
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    // Copies the object template `templateName` in at a position and rotation. The copy is named
    // after the template followed by "(Clone)". Null (and a log line) for an unknown template.
    GameObject* instantiate(std::string_view templateName, const Vec3& position, const Quat& rotation,
                            GameObject* parent = nullptr);
    // Removes the object and its children at the end of the frame.
    void destroy(GameObject& object);

    // First active object named exactly `name`, in hierarchy order.
    GameObject* find(std::string_view name) const;
    const std::vector<GameObject*>& roots() const { return roots_; }
    std::size_t objectCount() const { return objects_.size(); }
    // Changes whenever an object joins, leaves or moves in the hierarchy: what keeps objects in
    // hierarchy order can tell when to sort them again.
    unsigned hierarchyVersion() const { return hierarchyVersion_; }
    // Changes whenever any transform of the scene moves or an object moves in the hierarchy:
    // transforms keep their world matrices while it stands still.
    std::uint64_t transformEpoch() const { return transformEpoch_; }
    void transformsMoved() { ++transformEpoch_; }
    // Calls fn on every object in hierarchy order (pre-order).
    template <class Fn>
    void forEachObject(Fn&& fn) const {
        for (GameObject* r : roots_) visit(r, fn);
    }

    // Frame stages, called by the Engine.
    void awakePending();          // created calls, hierarchy order
    void startPending();          // scene-start calls, creation order
    void updateAll();
    void lateUpdateAll();
    void runTasksAndCalls();
    void removeDestroyed();
    // Ends everything: tasks first, then onDestroy of every component.
    void unload();

    // Used by Component and GameObject.
    void componentAdded(Component& c);
    void adoptTask(Component& owner, Task task);
    void scheduleCall(Component& owner, std::string method, float delaySeconds);

    // While true, new components wait for awakePending() instead of waking at once.
    void setBuilding(bool building) { building_ = building; }

private:
    friend class GameObject;
    struct OwnedTask {
        Component* owner;
        Task task;
    };
    struct DelayedCall {
        Component* owner;
        std::string method;
        float due;
    };
    template <class Fn>
    static void visit(GameObject* o, Fn& fn);
    void awake(Component& c);
    void collectSubtree(GameObject* o, std::vector<GameObject*>& out) const;
    void endComponent(Component& c);

    std::string name_;
    Engine& engine_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    std::vector<Component*> components_;     // creation order
    std::vector<Component*> pendingAwake_;
    std::vector<Component*> pendingStart_;
    std::vector<OwnedTask> tasks_;
    std::vector<DelayedCall> calls_;
    std::vector<GameObject*> toDestroy_;
    bool building_ = false;
    unsigned hierarchyVersion_ = 0;
    std::uint64_t transformEpoch_ = 0;
    bool unloading_ = false;
};

}  // namespace rb

#include "platform/core/GameObject.h"

namespace rb {
template <class Fn>
void Scene::visit(GameObject* o, Fn& fn) {
    fn(*o);
    for (GameObject* c : o->children()) visit(c, fn);
}
}  // namespace rb
