#include "fight/TournamentBout.h"

#include "data/GameSession.h"
#include "fight/ControllerScript.h"
#include "fight/DirectStart.h"
#include "fight/FightServices.h"
#include "fight/PlayerScript.h"
#include "fight/Torso.h"
#include "platform/app/Options.h"
#include "platform/app/Runner.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/ui/Widgets.h"

namespace Tournament {

std::vector<std::string> candidates() {
    GameSession roster;
    roster.campaign().buildRoster();
    std::vector<std::string> names;
    for (const auto& c : roster.campaign().availableCharacters) names.push_back(c->prefabname);
    return names;
}

namespace {

// What fills one frame of a bout's tally.
void count(BoutResult& result, const ControllerScript& director) {
    ++result.fightTicks;
    result.closeTicks += director.getPlayerDistance() < kCloseMetres;
    const auto torso1 = torsoOf(*director.player1);
    const auto torso2 = torsoOf(*director.player2);
    result.overlapTicks += torso1 && torso2 && torsoGap(*torso1, *torso2) < 0;
}

// One bout from the loaded arena to the result screen or the cap, in an engine and session of its
// own; `player`, when given, plays fighter 1 from the end of the opening taunt.
BoutResult playOut(const Bout& bout, const rb::Options& options, ScriptedPlayer* player, float capSeconds) {
    BoutResult result;
    // No advertisement, no share sheet, no web requests; in attract mode the computer plays both
    // sides. Everything a bout changes is its own engine's and session's.
    NullFightServices quiet;  // outlives the engine and its session
    auto session = std::make_unique<GameSession>();
    session->installFightServices(&quiet);
    session->run().autoplay = bout.attract();
    session->run().bot1 = bout.bot;
    // No state is fought for: the bout gives no point and sends no report.
    DirectStart::request(*session, bout.p1, bout.p2, "");
    rb::Engine engine;
    engine.setSession(std::move(session));
    rb::installSystems(engine, options);
    rb::Random::seed(bout.seed);
    if (!engine.loadSceneNow("fightScene")) return result;
    const rb::GameObject* controller = engine.scene()->find("GameController");
    const ControllerScript* director = controller ? controller->getComponent<ControllerScript>() : nullptr;
    if (!director || !director->gameOverCanvas) return result;
    const float frameSeconds = 1.0f / options.fps;
    const long maxFrames = static_cast<long>(capSeconds * options.fps);
    const PlayerScript& one = director->fighter1();
    const PlayerScript& two = director->fighter2();
    for (long f = 0; f < maxFrames && !director->gameOverCanvas->enabled(); ++f) {
        if (player && one.mystate == PlayerScript::PLAYER_STATE_PLAYING) player->play(engine.input(), result.fightTicks);
        engine.frame(frameSeconds);
        if (one.mystate == PlayerScript::PLAYER_STATE_PLAYING) count(result, *director);
    }
    result.ended = director->gameOverCanvas->enabled();
    result.player1Won = result.ended && one.health > 0;
    result.byClock = result.ended && director->endedByClock();
    result.seconds = engine.time().levelTime - director->timeSinceFightStart;
    result.player1Score = one.score;
    result.player2Score = two.score;
    result.putBacks = one.putBacks() + two.putBacks();
    return result;
}

}  // namespace

BoutResult play(const Bout& bout, const rb::Options& options) {
    if (bout.attract()) return playOut(bout, options, nullptr, kBoutCapSeconds);
    rb::Options own = options;
    if (!bout.difficulty.empty()) own.difficulty = bout.difficulty;
    const std::unique_ptr<ScriptedPlayer> player = bout.player ? makeScriptedPlayer(*bout.player, bout.seed) : nullptr;
    return playOut(bout, own, player.get(), kScriptedCapSeconds);
}

}  // namespace Tournament
