#pragma once
// Registers the game's five scenes and its object templates with the engine (once, at start).
void registerGameScenes();
