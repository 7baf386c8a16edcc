/*
 * Keeps two process-wide maps from names to builders, one for scenes and one for object templates.
 * Builders that take no session are wrapped into the two-argument form, so a lookup deals with one
 * type per table. Adding a name again replaces its builder.
 */
#include "platform/core/Registry.h"

#include <map>

namespace rb {
namespace {

struct Tables {
    // std::less<> lets a string_view be looked up without building a string.
    std::map<std::string, SceneBuilder, std::less<>> scenes;
    std::map<std::string, TemplateBuilder, std::less<>> templates;
};

Tables& tables() {
    // Created on first use, so registering from a static initialiser elsewhere does not depend on
    // initialisation order.
    static Tables t;
    return t;
}

}  // namespace

void Registry::addScene(std::string name, SceneBuilder builder) { tables().scenes[std::move(name)] = std::move(builder); }

void Registry::addTemplate(std::string name, TemplateBuilder builder) {
    tables().templates[std::move(name)] = std::move(builder);
}

void Registry::addScene(std::string name, std::function<void(Scene&)> builder) {
    addScene(std::move(name), SceneBuilder([b = std::move(builder)](Scene& s, Session&) { b(s); }));
}

void Registry::addTemplate(std::string name, std::function<void(GameObject& root)> builder) {
    addTemplate(std::move(name), TemplateBuilder([b = std::move(builder)](GameObject& root, Session&) { b(root); }));
}

const SceneBuilder* Registry::scene(std::string_view name) {
    auto it = tables().scenes.find(name);
    return it == tables().scenes.end() ? nullptr : &it->second;
}

const TemplateBuilder* Registry::objectTemplate(std::string_view name) {
    // A found pointer stays valid while other names are added, since map nodes do not move.
    auto it = tables().templates.find(name);
    return it == tables().templates.end() ? nullptr : &it->second;
}

std::vector<std::string> Registry::sceneNames() {
    std::vector<std::string> names;
    for (const auto& [n, b] : tables().scenes) names.push_back(n);
    return names;
}

}  // namespace rb
