#pragma once
// Scenes and object templates by name. Scene data (src/screens) registers builders once at start;
// a builder fills an empty scene, or the root object of a template copy, and gets the engine's
// session to hand to the components it adds.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rb {

class Scene;
class GameObject;
class Session;

using SceneBuilder = std::function<void(Scene&, Session&)>;
using TemplateBuilder = std::function<void(GameObject& root, Session&)>;

class Registry {
public:
    static void addScene(std::string name, SceneBuilder builder);
    static void addTemplate(std::string name, TemplateBuilder builder);
    // Builders that hand nothing on to their components.
    static void addScene(std::string name, std::function<void(Scene&)> builder);
    static void addTemplate(std::string name, std::function<void(GameObject& root)> builder);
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
