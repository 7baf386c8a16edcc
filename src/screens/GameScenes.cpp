#include "screens/GameScenes.h"

#include "screens/SceneParts.h"

void registerGameScenes() {
    registerCandidateTemplates();
    registerArenaTemplates();
    registerMainMenuScene();
    registerPrivacyScene();
    registerMapScene();
    registerCharSelectScene();
    registerFightScene();
}

void registerArenaScene() {
    registerCandidateTemplates();
    registerArenaTemplates();
    registerFightScene();
}
