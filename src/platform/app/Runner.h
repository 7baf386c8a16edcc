#pragma once
// Runs the game: builds the engine and its systems, loads the first scene and runs frames,
// headless at a fixed frame time or in a window, feeding scripted input where given.
#include "platform/app/Options.h"

namespace rb {

class Engine;

// Adds every system of the platform for these options (called once, before the first scene).
void installSystems(Engine& engine, const Options& options);
// Runs the game; returns the process exit status.
int runGame(const Options& options);

}  // namespace rb
