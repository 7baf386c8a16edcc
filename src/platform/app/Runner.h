#pragma once
// Runs the game: builds the engine and its systems, loads the first scene and runs frames,
// headless at a fixed frame time or in a window, feeding scripted input where given.
#include <memory>
#include <string>

#include "platform/app/Options.h"
#include "platform/core/Session.h"
#include "platform/services/SettingsStore.h"

namespace rb {

class Engine;

// Adds every system of the platform for these options (called once, before the first scene).
// The settings are those given, else settings.json of the data folder.
void installSystems(Engine& engine, const Options& options, std::unique_ptr<SettingsStore> settings = nullptr);
// The web service's base address for this run: --server, else the build's.
std::string webServiceAddress(const Options& options);
// Runs the game with the game's session for this run (handed to the engine, which keeps it for its
// whole life); returns the process exit status.
int runGame(const Options& options, std::unique_ptr<Session> session);

}  // namespace rb
