#pragma once
// Each scene and each group of object templates registers itself from its own file.
#include <functional>
#include <string>

namespace rb {
class GameObject;
class Scene;
}  // namespace rb
class GameSession;

void registerMainMenuScene();
void registerPrivacyScene();
void registerMapScene();
void registerCharSelectScene();
void registerFightScene();
void registerCandidateTemplates();
void registerArenaTemplates();

// A scene or an object template of the game: its builder gets the run's session, to hand to the
// components it adds.
void addGameScene(std::string name, std::function<void(rb::Scene&, GameSession&)> build);
void addGameTemplate(std::string name, std::function<void(rb::GameObject& root, GameSession&)> build);

// Marks what of the arena (loaded into `arena`) the renderer may leave out while frames run late.
void markArenaDetails(rb::GameObject& arena);
