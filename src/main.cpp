// Rallybrawl: the game's entry point.
#include "platform/app/Options.h"
#include "platform/app/Runner.h"
#include "data/GameSession.h"
#include "fight/DirectStart.h"
#include "fight/Tournament.h"
#include "screens/GameScenes.h"

int main(int argc, char** argv) {
    const rb::Options options = rb::parseCommandLine(argc, argv);
    if (options.tournament > 0) {
        registerArenaScene();  // the bouts need no menu, and so no campaign map to parse first
        return Tournament::run(options.tournament, options);
    }
    registerGameScenes();
    auto session = std::make_unique<GameSession>();
    if (const int status = DirectStart::prepare(options, *session); status != 0) return status;
    return rb::runGame(options, std::move(session));
}
