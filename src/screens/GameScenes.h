#pragma once
// Registers the game's five scenes and its object templates with the engine (once, at start).
void registerGameScenes();
// Registers the arena alone ("fightScene" and the templates it copies), for runs that show no
// menu (the balance report): nothing else is built or parsed.
void registerArenaScene();
