// Rallybrawl: the game's entry point.
#include "platform/app/Options.h"
#include "platform/app/Runner.h"
#include "fight/DirectStart.h"
#include "scenes/GameScenes.h"

int main(int argc, char** argv) {
    const rb::Options options = rb::parseCommandLine(argc, argv);
    registerGameScenes();
    if (const int status = DirectStart::prepare(options); status != 0) return status;
    return rb::runGame(options);
}
