#pragma once
// Scenes and object templates by name. Scene data (src/scenes) registers builders once at start;
// a builder fills an empty scene, or the root object of a template copy.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rb {

class Scene;
class GameObject;

using SceneBuilder = std::function<void(Scene&)>;
using TemplateBuilder = std::function<void(GameObject& root)>;

class Registry {
public:
    static void addScene(std::string name, SceneBuilder builder);
    static void addTemplate(std::string name, TemplateBuilder builder);
    static const SceneBuilder* scene(std::string_view name);
    static const TemplateBuilder* objectTemplate(std::string_view name);
    static std::vector<std::string> sceneNames();
};

// An object template as scene data refers to it: by name.
struct Prefab {
    std::string name;
    bool valid() const { return !name.empty(); }
};

}  // namespace rb
