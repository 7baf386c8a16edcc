// Rallybrawl: the game's entry point.
#include "platform/app/Options.h"
#include "platform/app/Runner.h"
#include "scenes/GameScenes.h"

int main(int argc, char** argv) {
    const rb::Options options = rb::parseCommandLine(argc, argv);
    registerGameScenes();
    return rb::runGame(options);
}
