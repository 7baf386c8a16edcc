/*
 * Both entry points register the object templates before the scenes, and the shorter one leaves
 * out the menu scenes.
 */
#include "scenes/GameScenes.h"

#include "scenes/SceneParts.h"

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
