#pragma once
// Each scene and each group of object templates registers itself from its own file.
void registerMainMenuScene();
void registerPrivacyScene();
void registerMapScene();
void registerCharSelectScene();
void registerFightScene();
void registerCandidateTemplates();
void registerArenaTemplates();

namespace rb {
class GameObject;
}
// Marks what of the arena (loaded into `arena`) the renderer may leave out while frames run late.
void markArenaDetails(rb::GameObject& arena);
