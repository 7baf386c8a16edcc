/*
 * Runs the life of a scene's objects and components, from creation to removal. A new component
 * waits in pendingAwake_, moves to pendingStart_ when it wakes, and is ticked once start() has
 * run. Tasks and delayed calls hang on an owning component and end with it. Removal is queued by
 * destroy and carried out in removeDestroyed. Callbacks may add components, tasks or calls while a
 * stage runs, so the stages swap lists out, fix their length first or go by index.
 */
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"

namespace rb {

Scene::Scene(std::string name, Engine& engine) : name_(std::move(name)), engine_(engine) {}

Scene::~Scene() { unload(); }

GameObject& Scene::createObject(std::string name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& o = *objects_.back();
    o.parent_ = parent;
    ++hierarchyVersion_;
    (parent ? parent->children_ : roots_).push_back(&o);
    return o;
}

GameObject* Scene::instantiate(std::string_view templateName, const Vec3& position, const Quat& rotation,
                               GameObject* parent) {
    const TemplateBuilder* builder = Registry::objectTemplate(templateName);
    if (!builder) {
        log("No object template named " + std::string(templateName));
        return nullptr;
    }
    // Templates can nest: an inner instantiate restores true here and leaves the waking to the
    // outermost one, so the whole copy is built before any awake() runs.
    const bool wasBuilding = building_;
    building_ = true;
    GameObject& root = createObject(std::string(templateName) + "(Clone)", parent);
    (*builder)(root, engine_.session());
    root.transform().setPosition(position);
    // Multiplies the requested rotation with the one the builder gave the root, so the template's
    // own turn is kept. Placing comes before awakePending, so on an outermost call awake() already
    // sees the final position.
    root.transform().setRotation(rotation * root.transform().localRotation());
    building_ = wasBuilding;
    if (!building_) awakePending();
    return &root;
}

void Scene::destroy(GameObject& object) {
    // A second request for the same object is ignored. The object stays in the tree until
    // removeDestroyed runs.
    if (std::find(toDestroy_.begin(), toDestroy_.end(), &object) == toDestroy_.end()) toDestroy_.push_back(&object);
}

GameObject* Scene::find(std::string_view name) const {
    GameObject* found = nullptr;
    // Depth-first, children only of active objects: an inactive parent hides its subtree.
    std::function<bool(GameObject*)> walk = [&](GameObject* o) {
        if (!o->activeSelf()) return false;
        if (o->name() == name) {
            found = o;
            return true;
        }
        for (GameObject* c : o->children())
            if (walk(c)) return true;
        return false;
    };
    for (GameObject* r : roots_)
        if (walk(r)) break;
    return found;
}

void Scene::componentAdded(Component& c) {
    components_.push_back(&c);
    pendingAwake_.push_back(&c);
    // Outside a build the component wakes before addComponent returns, so values the caller sets
    // afterwards come too late for awake().
    if (!building_) awakePending();
}

void Scene::awakePending() {
    if (pendingAwake_.empty()) return;
    // Hierarchy order: walk the tree and pick out the components that still wait.
    std::vector<Component*> ordered;
    ordered.reserve(pendingAwake_.size());
    forEachObject([&](GameObject& o) {
        for (const auto& c : o.components())
            if (!c->awoken_ && std::find(pendingAwake_.begin(), pendingAwake_.end(), c.get()) != pendingAwake_.end())
                ordered.push_back(c.get());
    });
    // Emptied before any awake() runs, because an awake() that adds a component comes back into
    // this method. The nested call then sees just the newcomers, while this one works on its local
    // list.
    pendingAwake_.clear();
    for (Component* c : ordered) c->awoken_ = true;
    // Queued before the awake() calls, so components those calls add start after these.
    pendingStart_.insert(pendingStart_.end(), ordered.begin(), ordered.end());
    for (Component* c : ordered)
        if (!c->owner_->isDestroyed()) c->awake();
}

void Scene::startPending() {
    // Components copied in during a start call start in the same pass, after the others. Those on
    // inactive objects or disabled wait until they are active and enabled.
    for (;;) {
        std::vector<Component*> batch;
        batch.swap(pendingStart_);
        std::vector<Component*> waiting;
        for (Component* c : batch) {
            if (c->owner_->isDestroyed()) continue;
            if (!c->isActiveAndEnabled()) {
                waiting.push_back(c);
                continue;
            }
            c->started_ = true;
            c->start();
        }
        // Read before the waiting components go back, or a disabled one would keep the loop
        // running for ever. If A's start() adds C while B is disabled, the queue becomes B, C and
        // a second pass starts C; nothing new arrives then, and B stays queued.
        const bool more = !pendingStart_.empty();
        pendingStart_.insert(pendingStart_.begin(), waiting.begin(), waiting.end());
        if (!more) return;
    }
}

void Scene::updateAll() {
    const std::size_t n = components_.size();  // components added during the pass tick next frame
    for (std::size_t i = 0; i < n; ++i) {
        // Fetched by index because an update() that adds a component can reallocate the vector.
        Component* c = components_[i];
        if (c->ticksUpdate_ && c->started_ && c->enabled_ && c->owner_->activeInHierarchy()) c->update();
    }
}

void Scene::lateUpdateAll() {
    const std::size_t n = components_.size();
    // Components created during updateAll are counted here, but the started_ test holds back those
    // that have not started.
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c->ticksLateUpdate_ && c->started_ && c->enabled_ && c->owner_->activeInHierarchy()) c->lateUpdate();
    }
}

void Scene::adoptTask(Component& owner, Task task) { tasks_.push_back(OwnedTask{&owner, std::move(task)}); }

void Scene::scheduleCall(Component& owner, std::string method, float delaySeconds) {
    // Due on the level clock: at 10 s, a delay of 1.5 runs in the first pass at 11.5 or later.
    // Calls due in the same pass run in the order they were scheduled, not by due time.
    calls_.push_back(DelayedCall{&owner, std::move(method), engine_.time().levelTime + delaySeconds});
}

void Scene::runTasksAndCalls() {
    const float now = engine_.time().levelTime;
    const std::size_t nTasks = tasks_.size();
    for (std::size_t i = 0; i < nTasks; ++i) {
        // Index access: a running task may start others, which land at the end of the list.
        if (!tasks_[i].owner) continue;
        // Moved out while it runs, since a task started by poll() can reallocate tasks_ under it.
        Task current = std::move(tasks_[i].task);
        current.poll();
        tasks_[i].task = std::move(current);
    }
    std::erase_if(tasks_, [](const OwnedTask& t) { return !t.owner || t.task.done(); });

    const std::size_t nCalls = calls_.size();
    for (std::size_t i = 0; i < nCalls; ++i) {
        if (!calls_[i].owner || calls_[i].due > now) continue;
        Component* owner = calls_[i].owner;
        // Copied because the called method may schedule another call and reallocate calls_.
        const std::string method = calls_[i].method;
        // Cleared before the call, so the entry is spent even if the method schedules itself
        // again; that makes a new entry, which waits for the next pass even with no delay.
        calls_[i].owner = nullptr;
        owner->callMethod(method);
    }
    std::erase_if(calls_, [](const DelayedCall& c) { return !c.owner; });
}

void Scene::collectSubtree(GameObject* o, std::vector<GameObject*>& out) const {
    // When both a parent and its child were passed to destroy, the child is still collected once,
    // so its components get one onDestroy.
    if (std::find(out.begin(), out.end(), o) != out.end()) return;
    out.push_back(o);
    for (GameObject* c : o->children()) collectSubtree(c, out);
}

void Scene::endComponent(Component& c) {
    for (auto& t : tasks_)
        if (t.owner == &c) {
            // Entries are just marked here; removeDestroyed sweeps them out after every doomed
            // component has ended.
            t.owner = nullptr;
            t.task.reset();
        }
    for (auto& call : calls_)
        if (call.owner == &c) call.owner = nullptr;
    c.onDestroy();
}

void Scene::removeDestroyed() {
    // An onDestroy may ask for more removals. They land in the list emptied below and are handled
    // by another round.
    while (!toDestroy_.empty()) {
        std::vector<GameObject*> doomed;
        for (GameObject* o : toDestroy_) collectSubtree(o, doomed);
        toDestroy_.clear();
        // The whole batch is marked before the first onDestroy, so each callback can tell which
        // other objects are going too.
        for (GameObject* o : doomed) o->destroyed_ = true;
        for (GameObject* o : doomed)
            for (const auto& c : o->components_) endComponent(*c);
        auto isDoomedComponent = [](Component* c) { return c->owner_->destroyed_; };
        std::erase_if(components_, isDoomedComponent);
        std::erase_if(pendingAwake_, isDoomedComponent);
        std::erase_if(pendingStart_, isDoomedComponent);
        std::erase_if(tasks_, [](const OwnedTask& t) { return !t.owner; });
        std::erase_if(calls_, [](const DelayedCall& c) { return !c.owner; });
        for (GameObject* o : doomed) {
            // Links are cut just where the parent survives; a doomed parent goes away along with
            // its child list.
            if (o->parent_ && !o->parent_->destroyed_) {
                auto& sib = o->parent_->children_;
                sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
            }
        }
        std::erase_if(roots_, [](GameObject* o) { return o->destroyed_; });
        ++hierarchyVersion_;
        // Objects are freed last, since the sweeps above still read each component's owner.
        std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; });
    }
}

void Scene::unload() {
    // Makes a second call harmless, such as the destructor's after an explicit unload.
    if (unloading_) return;
    unloading_ = true;
    for (auto& t : tasks_) t.task.reset();
    tasks_.clear();
    calls_.clear();
    // Runs while all the objects still exist; the lists of plain pointers are then emptied before
    // objects_ frees what they point to.
    for (Component* c : components_) c->onDestroy();
    for (auto& o : objects_) o->destroyed_ = true;
    components_.clear();
    pendingAwake_.clear();
    pendingStart_.clear();
    roots_.clear();
    objects_.clear();
}

}  // namespace rb
