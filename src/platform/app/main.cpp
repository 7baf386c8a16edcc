// Rallybrawl: the game's entry point.
#include "platform/app/Options.h"
#include "platform/app/Runner.h"
#include "fight/DirectStart.h"
#include "fight/Tournament.h"
#include "scenes/GameScenes.h"

// Scenes are registered before either way of starting. A positive tournament count replaces the
// normal game, and a nonzero status from the direct start ends the program before the game runs.
int main(int argc, char** argv) {
    const rb::Options options = rb::parseCommandLine(argc, argv);
    registerGameScenes();
    if (options.tournament > 0) return Tournament::run(options.tournament, options);
    if (const int status = DirectStart::prepare(options); status != 0) return status;
    return rb::runGame(options);
}
