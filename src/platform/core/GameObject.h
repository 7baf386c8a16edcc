#pragma once
// A named object of a scene: an active flag, a layer, one transform, components in order and
// children in order. Objects are owned by their Scene; removal is asked for with Scene::destroy
// and takes effect at the end of the frame.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Transform.h"

namespace rb {

class Component;
class Scene;

class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    Scene& scene() const { return scene_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool active) { active_ = active; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }
    bool isDestroyed() const { return destroyed_; }

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    // Direct child with exactly this name (active or not), or nullptr.
    GameObject* findChild(std::string_view name) const;
    // The first object of this subtree whose name contains `part`. Depth first looks at this
    // object, then each child's whole subtree in turn; children first looks at all the children,
    // then each child's subtree in turn (and never at this object itself).
    enum class Search { DepthFirst, ChildrenFirst };
    GameObject* findByNamePart(std::string_view part, Search order);
    // First object in this subtree (pre-order, including this one) whose name equals `name`.
    GameObject* findDescendant(std::string_view name);

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        adopt(std::move(c));
        return ref;
    }
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* getComponentInChildren() {
        if (auto* t = getComponent<T>()) return t;
        for (GameObject* child : children_)
            if (auto* t = child->getComponentInChildren<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Scene;
    friend class Transform;
    void adopt(std::unique_ptr<Component> c);
    void attachTo(GameObject* newParent);

    Scene& scene_;
    std::string name_;
    Transform transform_;
    bool active_ = true;
    bool destroyed_ = false;
    int layer_ = 0;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace rb
