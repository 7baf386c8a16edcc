// Rallybrawl: the game's entry point.
#include "platform/app/Options.h"
#include "platform/app/Runner.h"
#include "data/GameSession.h"
#include "fight/DirectStart.h"
#include "fight/Tournament.h"
#include "scenes/GameScenes.h"

int main(int argc, char** argv) {
    const rb::Options options = rb::parseCommandLine(argc, argv);
    registerGameScenes();
    if (options.tournament > 0) return Tournament::run(options.tournament, options);
    auto session = std::make_unique<GameSession>();
    if (const int status = DirectStart::prepare(options, *session); status != 0) return status;
    return rb::runGame(options, std::move(session));
}
