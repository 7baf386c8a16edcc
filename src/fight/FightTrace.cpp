/*
 * Reads a bout out of the arena scene for state hashes and replays, and sets the session up to
 * show a recorded one. addFighters and boutIn both reach the fighters through the scene's director
 * and give nothing when there is none. watch goes the other way, from a recorded bout to the
 * session, and makes its checks first, so a refused bout leaves the session as it was.
 */
#include "fight/FightTrace.h"

#include "data/GameSession.h"
#include "data/StateNames.h"
#include "fight/ControllerScript.h"
#include "fight/Difficulty.h"
#include "fight/DirectStart.h"
#include "fight/PlayerScript.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/StateHash.h"

namespace FightTrace {

namespace {

// The arena's fight director (the scene's first object), or null.
const ControllerScript* directorOf(rb::Scene& scene) {
    rb::GameObject* holder = scene.find("GameController");
    return holder ? holder->getComponent<ControllerScript>() : nullptr;
}

void addFighter(rb::StateHash& hash, const rb::GameObject* fighter) {
    const PlayerScript* p = fighter ? fighter->getComponent<PlayerScript>() : nullptr;
    // Presence is hashed first, so a missing fighter differs from one whose values are all 0. The
    // order of the adds is part of the hash.
    hash.add(p != nullptr);
    if (!p) return;
    const FighterState& s = p->state();
    hash.add(s.health);
    hash.add(s.confidence);
    // The mask keeps flags outside the action set out of the hash.
    hash.add(static_cast<std::uint32_t>(s.flags & ActionFlag::kActions));
}

}  // namespace

void addFighters(rb::StateHash& hash, rb::Scene& scene) {
    const ControllerScript* director = directorOf(scene);
    if (!director) return;
    addFighter(hash, director->player1);
    addFighter(hash, director->player2);
}

std::optional<rb::Session::Bout> boutIn(rb::Scene& scene, const GameSession& session) {
    const ControllerScript* director = directorOf(scene);
    if (!director) return std::nullopt;
    rb::Session::Bout bout;
    const GameSession::Campaign& game = session.campaign();
    if (game.selectedPlayer1) bout.p1 = game.selectedPlayer1->prefabname;
    if (game.selectedPlayer2) bout.p2 = game.selectedPlayer2->prefabname;
    if (game.currentState) bout.state = game.currentState->name;
    bout.difficulty = difficultyKey(currentDifficulty(scene.engine()));
    bout.over = director->fightOver();
    // One bot on either side is enough to count the bout as driven from outside.
    bout.drivenFromOutside = session.run().autoplay || !session.run().bot1.empty() || !session.run().bot2.empty();
    return bout;
}

std::string watch(GameSession& session, const rb::Session::Bout& bout) {
    if (!DirectStart::isCandidate(bout.p1) || !DirectStart::isCandidate(bout.p2))
        return "The replay names a fighter this game does not have.";
    // An empty state passes, since boutIn leaves it empty when the campaign has no current state.
    bool stateKnown = bout.state.empty();
    for (const auto& name : rbdata::kStateNames) stateKnown = stateKnown || bout.state == name;
    if (!stateKnown) return "The replay names a state this game does not know.";
    // The difficulty is only checked here; the request below carries just the fighters and the
    // state.
    if (!difficultyFromKey(bout.difficulty)) return "The replay names a difficulty this game does not know.";
    DirectStart::request(session, bout.p1, bout.p2, bout.state);
    session.run().autoplay = false;
    session.run().bot1.clear();  // the replay's input against the computer of its difficulty, no bot
    session.run().bot2.clear();
    session.run().watching = true;
    return {};
}

}  // namespace FightTrace
