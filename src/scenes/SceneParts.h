#pragma once
// Each scene and each group of object templates registers itself from its own file.
void registerMainMenuScene();
void registerPrivacyScene();
void registerMapScene();
void registerCharSelectScene();
void registerFightScene();
void registerCandidateTemplates();
void registerArenaTemplates();
