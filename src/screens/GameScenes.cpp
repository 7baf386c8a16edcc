/*
 * Adapts builders that want the game's own session to the engine's registry, and gathers the
 * registration calls into two entry points, one for the whole game and one for the arena alone.
 */
#include "screens/GameScenes.h"

#include "data/GameSession.h"
#include "platform/core/Registry.h"
#include "screens/SceneParts.h"

void addGameScene(std::string name, std::function<void(rb::Scene&, GameSession&)> build) {
    // The lambda owns the builder, because the parameter is gone once this function returns.
    rb::Registry::addScene(std::move(name), rb::SceneBuilder([b = std::move(build)](rb::Scene& s, rb::Session& session) {
                               b(s, GameSession::of(&session));
                           }));
}

void addGameTemplate(std::string name, std::function<void(rb::GameObject& root, GameSession&)> build) {
    rb::Registry::addTemplate(std::move(name),
                              rb::TemplateBuilder([b = std::move(build)](rb::GameObject& root, rb::Session& session) {
                                  b(root, GameSession::of(&session));
                              }));
}

void registerGameScenes() {
    registerCandidateTemplates();
    registerArenaTemplates();
    registerMainMenuScene();
    registerPrivacyScene();
    registerMapScene();
    registerCharSelectScene();
    registerFightScene();
}

// Use instead of registerGameScenes, not after it: these three calls are among those it makes.
void registerArenaScene() {
    registerCandidateTemplates();
    registerArenaTemplates();
    registerFightScene();
}
