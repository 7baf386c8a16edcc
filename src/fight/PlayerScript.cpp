/*
 * Runs one fighter through the bout. On each tick update() picks a command source, gives it a view
 * of both fighters, carries out the orders it returns and then ends the actions whose time is
 * over; the command is kept until that last step, which still needs its stick and guard. Actions
 * go through perform(), which lets the action table change the inherited FighterState and then
 * plays the resulting events on the rig and the sounds. Trigger contacts arrive outside that step
 * and change both fighters' states at once. The deciding part needs the director and the opponent
 * wired, and update() does nothing without them.
 */
#include "fight/PlayerScript.h"

#include "data/GameSession.h"
#include "fight/BotSource.h"
#include "fight/ClassicComputer.h"
#include "fight/Difficulty.h"
#include "fight/EngineFighterRig.h"
#include "fight/FightDirector.h"
#include "fight/HitResolution.h"
#include "fight/PlayerInput.h"
#include "fight/SpellCaster.h"
#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/HitMarks.h"

namespace {

using namespace ActionFlag;
using namespace FightRules;

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }
// rfind() with position 0 can match only at the very start, so it does not search the rest of the
// string.
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

PlayerScript::PlayerScript(const GameSession& session) : session_(session) {}
PlayerScript::~PlayerScript() = default;

// ---- life -----------------------------------------------------------------------------------------

void PlayerScript::awake() {
    // A rig handed over through useRig() before this point is kept.
    if (!anim) anim = std::make_unique<EngineFighterRig>(gameObject());
}

// Finds the scene's cameras and director, resets the flags and starts the opening. The flags are
// cleared before taunting is set, since the cleared set includes it.
void PlayerScript::start() {
    timeSinceLastIdle = 0;
    health = kFullHealth;
    confidence = 0;
    rb::Scene& scene = gameObject().scene();
    mainCamera = scene.find("StupidCamera");
    tauntCamera = scene.find("TauntCamera");
    gameController = scene.find("GameController");
    gameControllerScript = gameController ? gameController->getComponent<FightDirector>() : nullptr;
    if (tauntCamera) tauntCamera->setActive(true);
    // Moving back, jumping and winning keep the template's values.
    setFlags(bouncing | taunting | spelling | fisting | kicking | idling | blocking | dying | reeling | movingforward,
             false);
    // The computer's fighter skips the taunting state; update() holds it back until its opponent
    // has left that state.
    if (isAI) mystate = PLAYER_STATE_PLAYING;
    rightHandBone = SearchHierarchyForBone(transform(), "RightHand");
    sounds.fill(scene);
    sounds.playSceneSound(SceneSound::kOpening);
    sounds.playSceneSound(SceneSound::kArena);
    setFlags(taunting, true);
    // Both fighters carry the taunting flag from here, but only the director's player one performs
    // the taunt.
    if (gameControllerScript && gameControllerScript->playerOne() == &gameObject()) taunt();
    // An outside bot starts now, so that it is ready when the taunt has run out.
    if (gameControllerScript && !ownControls) {
        const GameSession::RunFlags& run = session().run();
        const std::string& bot = playernumber == 1 ? run.bot1 : run.bot2;
        if (!bot.empty()) ownControls = std::make_unique<BotSource>(bot, playernumber, !run.realTime);
    }
}

void PlayerScript::useControls(std::unique_ptr<CommandSource> source) { ownControls = std::move(source); }

rb::Transform* PlayerScript::SearchHierarchyForBone(rb::Transform& current, const std::string& name) {
    // Null when no name matches; castFromTheHand() then uses the fighter's own position.
    rb::GameObject* found = current.gameObject().findByNamePart(name, rb::GameObject::Search::DepthFirst);
    return found ? &found->transform() : nullptr;
}

// ---- actions --------------------------------------------------------------------------------------

void PlayerScript::idle() { perform(Action::Idle); }
void PlayerScript::switchidles() { perform(Action::SwitchIdles); }
void PlayerScript::forward() { perform(Action::Forward); }
void PlayerScript::backward() { perform(Action::Backward); }
void PlayerScript::fist() { perform(Action::Fist); }
void PlayerScript::kick() { perform(Action::Kick); }
void PlayerScript::jump() { perform(Action::Jump); }
void PlayerScript::block() { perform(Action::Block); }
void PlayerScript::spell() { perform(Action::Spell); }
void PlayerScript::taunt() { perform(Action::Taunt); }
void PlayerScript::win() { perform(Action::Win); }
void PlayerScript::die() { perform(Action::Die); }
void PlayerScript::hithead() { perform(Action::HitHead); }
void PlayerScript::hitbody() { perform(Action::HitBody); }

bool PlayerScript::perform(Action a) {
    // The table works on the FighterState part of this object and only describes the visible
    // effects as events. They are played before returning, so the next order of the same tick
    // finds both the flags and the rig up to date.
    const ActionOutcome out = FighterActions::perform(*this, a, {now(), distance(), gameObject().name()});
    play(out.events);
    return out.ran;
}

// For callers outside the contact code: die(), win(), hithead() and hitbody() call perform()
// directly and so are not held to this test.
bool PlayerScript::command(Action a) { return !isDying() && perform(a); }

void PlayerScript::play(const FighterEvents& events) {
    using K = FighterEvent::Kind;
    for (const FighterEvent& e : events) {
        switch (e.kind) {
            case K::Log: rb::log(e.text); break;
            case K::Play: anim->play(e.text); break;
            case K::CrossFade: anim->crossFade(e.text, e.seconds); break;
            case K::Push: anim->addForce(e.force); break;
            case K::Sound: sounds.playGroup(e.sound, isFemale()); break;
            case K::SceneSound: sounds.playSceneSound(e.index); break;
            case K::CastSpell: castFromTheHand(); break;
        }
    }
}

// The projectile leaves the right hand and remembers who cast it.
void PlayerScript::castFromTheHand() {
    if (!gameControllerScript) return;
    const rb::Vec3 hand = rightHandBone ? rightHandBone->position() : transform().position();
    // Any heading outside the right-facing band is passed as false, also in the middle of a turn.
    // The tag added to the projectile is what spellHit() compares to spare the caster.
    if (rb::GameObject* orb = gameControllerScript->castSpell(hand, isFacingRight()))
        orb->addComponent<SpellCaster>().caster = this;
}

// ---- what the fighter knows -----------------------------------------------------------------------

float PlayerScript::levelTime() const { return engine().time().levelTime; }
float PlayerScript::frameTime() const { return engine().time().deltaTime; }
// Needs otherPlayer set and carrying a PlayerScript; update() returns early while the pointer is
// null.
PlayerScript& PlayerScript::other() const { return *otherPlayer->getComponent<PlayerScript>(); }
float PlayerScript::distance() const { return gameControllerScript ? gameControllerScript->getPlayerDistance() : 0.0f; }
void PlayerScript::endFight() const { gameControllerScript->gameOver(); }

FighterView PlayerScript::view() const {
    FighterView v;
    v.state = state();
    v.position = transform().position();
    // In the middle of a turn neither heading test holds, so the side the opponent stands on
    // decides: at x -0.2 with the opponent at 0.1 the facing is 1. With equal x it is -1.
    const bool rightwards = isFacingRight() || (!isFacingLeft() && otherPlayer &&
                                                v.position.x < otherPlayer->transform().position().x);
    v.facing = rightwards ? 1 : -1;
    return v;
}

BoutView PlayerScript::boutView() {
    BoutView v;
    v.self = view();
    v.other = other().view();
    v.distance = distance();
    v.now = now();
    v.frameTime = frameTime();
    // Counts decisions, not frames: the first view carries step 1, and paused or taunting ticks do
    // not advance it.
    v.step = ++ticksDecided_;
    return v;
}

// ---- pause and end --------------------------------------------------------------------------------

void PlayerScript::pause() {
    // Calls must alternate with unpause(): a second pause() in a row would store PAUSED as the
    // state to go back to.
    statebeforepause = mystate;
    mystate = PLAYER_STATE_PAUSED;
    anim->setAnimating(false);
}

void PlayerScript::unpause() {
    mystate = statebeforepause;
    anim->setAnimating(true);
}

void PlayerScript::gameOver() {
    // Ends the decisions in update(), while idle switching and the put-back go on. Both fighters
    // may be told; only player one goes on to the closing sounds below.
    mystate = PLAYER_STATE_GAMEOVER;
    if (!gameControllerScript || gameControllerScript->playerOne() != &gameObject()) return;
    rb::log("GAMEOVER CALLED**********");
    // Player one's health alone tells the result: 0 means lost, anything above it won.
    if (health <= 0) {
        sounds.playSceneSound(SceneSound::kPlayerLost);
        return;
    }
    sounds.playSceneSound(SceneSound::kPlayerWon);
    // The upper bound is left out of the draw, so the clips run from "victory 0" to "victory "
    // followed by maxWin.
    anim->crossFade("victory " + std::to_string(rb::Random::range(0, maxWin + 1)), kVictoryFadeSeconds);
    sounds.playGroup(SoundKind::Win, isFemale());
}

// ---- queries --------------------------------------------------------------------------------------

bool PlayerScript::isFemale() const {
    const auto& who = playernumber == 1 ? session().campaign().selectedPlayer1 : session().campaign().selectedPlayer2;
    return who && who->isFemale;
}

bool PlayerScript::isFacingRight() const {
    // The cast drops the fraction, so the band runs from 88 to just under 93 degrees: 92.9 counts
    // as 92 and passes, 87.9 counts as 87 and does not.
    const int heading = static_cast<int>(transform().eulerAngles().y);
    return heading >= 88 && heading <= 92;
}

bool PlayerScript::isFacingLeft() const {
    const int heading = static_cast<int>(transform().eulerAngles().y);
    return heading >= 268 && heading <= 272;
}

bool PlayerScript::outofbounds() const {
    // The limits apply to this scene alone; elsewhere no position is out of bounds. There is no
    // lower limit on height here, as putBack() deals with that.
    if (gameObject().scene().name() != "fightScene") return false;
    const rb::Vec3 p = transform().position();
    return p.x < -0.55f || p.x > 0.55f || p.y > 0.4f;
}

// ---- the control step -----------------------------------------------------------------------------

CommandSource& PlayerScript::controls() {
    // A source of the fighter's own goes before everything else, even for a computer fighter. The
    // others are built at their first use and kept, so the difficulty read for the first decision
    // holds for the fighter's whole life.
    if (ownControls) return *ownControls;
    if (isAI) {
        if (!computer) computer = makeComputer(currentDifficulty(engine()));
        return *computer;
    }
    if (session().run().autoplay) {
        if (!classicComputer) classicComputer = std::make_unique<ClassicComputer>();
        return *classicComputer;
    }
    if (!playerInput) playerInput = std::make_unique<PlayerInput>(engine().input());
    return *playerInput;
}

void PlayerScript::update() {
    // A candidate copied in outside an arena (the main screen's showpiece) has no director or
    // opponent to fight: it just stands.
    if (!gameControllerScript || !otherPlayer) return;
    // This state skips everything, including the put-back, whereas a paused or finished fighter
    // still reaches the two calls at the end.
    if (mystate == PLAYER_STATE_NOTHINGATALL) return;
    if (mystate != PLAYER_STATE_PAUSED) {
        // Worked out before the opening taunt may end below, so the player's first decision comes
        // one tick after the taunt is over. The computer also waits for its opponent's taunt.
        const bool decides = isAI ? mystate == PLAYER_STATE_PLAYING && other().mystate != PLAYER_STATE_TAUNTING
                                  : mystate == PLAYER_STATE_PLAYING;
        if (!isAI && mystate == PLAYER_STATE_TAUNTING) endOfOpeningTaunt();
        if (decides) {
            if (!isAI) arenaLimitsPush();
            // The orders go first and the run-outs last, so that a run-out is judged on the flags
            // and stamps this tick's orders left.
            const FighterCommand command = controls().decide(boutView());
            carryOut(command);
            bounceRelease();
            runOuts(command);
        }
    }
    idleSwitching();
    putBack();
}

void PlayerScript::endOfOpeningTaunt() {
    // A taunt started at 2.0 with a clip of 3.0 seconds ends on the first tick past 5.0.
    if (!isTaunting() || !(now() > timeSinceLastTaunt + anim->currentLength())) return;
    mystate = PLAYER_STATE_PLAYING;
    // The main camera comes on before the other goes off, so there is no moment between the two
    // calls with both switched off.
    if (mainCamera) mainCamera->setActive(true);
    if (tauntCamera) tauntCamera->setActive(false);
    sounds.playSceneSound(SceneSound::kFightBegins);
    gameControllerScript->fightBegins(now());
}

void PlayerScript::arenaLimitsPush() {
    // At or beyond either limit the force points towards the opponent, not towards the middle of
    // the arena.
    const float x = transform().position().x;
    if (x >= gameControllerScript->arenaMaxX() || x <= gameControllerScript->arenaMinX())
        anim->addForce({x < otherPlayer->transform().position().x ? kLimitPushForce : -kLimitPushForce, 0, 0});
}

// Orders go ahead one after the other, each seeing the flags the ones before it left.
void PlayerScript::carryOut(const FighterCommand& command) {
    for (const Order& o : command.orders) {
        // Stands before the other conditions because it may draw a random number. Testing it later
        // would skip draws for refused orders and shift the generator's sequence for everything
        // after.
        if (o.cooldown && !cooldownOver(o.action, *o.cooldown)) continue;
        if (!o.allowed || any(o.unless) || isDying()) continue;
        // Logged once the order has passed the conditions here, whether or not the action itself
        // then runs.
        if (o.announce) rb::log(o.announce);
        if (o.kind == Order::Kind::Push) anim->addForce(o.force);
        else perform(o.action);
    }
}

bool PlayerScript::cooldownOver(Action a, const FightRules::Cooldown& c) const {
    const float stamp = this->*FighterActions::entry(a).stamp;
    // A stamp of 0 means the action has not started yet, so there is nothing to wait for and no
    // draw is made.
    if (stamp == 0) return true;
    // The wait is drawn afresh at each check. With limits of 2 and 4 seconds, 2.5 seconds after
    // the last start only a draw of 2 lets the action through; past 4 seconds every draw does.
    return now() - stamp > static_cast<float>(rb::Random::range(c.minSeconds, c.maxSeconds + 1));
}

void PlayerScript::bounceRelease() {
    if (isBouncingAway() && now() - timeSinceLastBounceAway > kBounceSeconds) setFlags(bouncing, false);
}

bool PlayerScript::hasRunOut(Action a) const {
    // A jump lasts a fixed time, whatever clip is playing.
    if (a == Action::Jump) return static_cast<double>(timeSinceLastJump) + kJumpSeconds < static_cast<double>(now());
    // A 1.2 second clip at speed 1.5 takes 0.8 seconds. Length and speed are those of the clip the
    // rig is playing now, so this answers for `a` only while its own clip is the current one.
    return now() > this->*FighterActions::entry(a).stamp + anim->currentLength() / anim->currentSpeed();
}

// A step of the player's goes on while the stick still points its way: holding the stick walks.
void PlayerScript::playerStepRunsOut(Action step, float h, bool towardsOther) {
    // Which way the stick points is judged by where the opponent stands now, as the fighters may
    // have changed sides during the step. At x -0.2 with the opponent at 0.1, a stick to the right
    // carries a forward step on and sends a backward step to idle.
    const float ownX = transform().position().x, otherX = otherPlayer->transform().position().x;
    const bool stickTowards = (h > 0 && ownX < otherX) || (h < 0 && ownX >= otherX);
    const bool stickAway = (h > 0 && ownX >= otherX) || (h < 0 && ownX < otherX);
    if (h == 0) idle();
    if (towardsOther ? stickAway : stickTowards) idle();
    // The flag is read again because idle() may just have run; the step is extended only if it is
    // still set.
    const Mask flag = step == Action::Forward ? movingforward : movingbackward;
    if (any(flag)) play(FighterActions::keepStepping(*this, step, now()));
}

void PlayerScript::runOuts(const FighterCommand& c) {
    // Each test below reads the flags afresh, so an idle() or a new block started by one line is
    // seen by the lines after it. The player's rules differ in the steps, which may go on, and in
    // staying out of the log.
    const bool player = c.runOuts == RunOutRules::Player;
    if (isMovingBack() && hasRunOut(Action::Backward)) {
        if (player) playerStepRunsOut(Action::Backward, c.stick, false);
        else idle();
    }
    if (isForwarding() && hasRunOut(Action::Forward)) {
        if (player) playerStepRunsOut(Action::Forward, c.stick, true);
        else idle();
    }
    if (isFisting() && hasRunOut(Action::Fist)) idle();
    if (isKicking() && hasRunOut(Action::Kick)) idle();
    if (isBlocking() && hasRunOut(Action::Block)) {
        idle();
        // A held guard holds: the next block starts in the same tick, leaving no step unguarded.
        if (c.holdGuard) command(Action::Block);
    }
    // Dying and winning do not fall back to idle: when either clip is over, the director is told
    // to end the bout.
    if (isDying() && hasRunOut(Action::Die)) endFight();
    if (isWinning() && hasRunOut(Action::Win)) endFight();
    if (isHitBody() && hasRunOut(Action::HitBody)) idle();
    if (isHitHead() && hasRunOut(Action::HitHead)) {
        if (!player) rb::log("From Hit Head to Idle");
        idle();
    }
    // The player's jump ends as the computer's does, so that a jump is followed by walking again.
    if (isjumping() && hasRunOut(Action::Jump)) idle();
    if (isSpelling() && hasRunOut(Action::Spell)) {
        if (!player) rb::log("From Spelling Head to Idle");
        idle();
    }
}

void PlayerScript::idleSwitching() {
    if (isIdle() && now() > timeSinceLastIdle + maxIdleTime) switchidles();
}

void PlayerScript::putBack() {
    const rb::Vec3 p = transform().position();
    const double y = p.y;
    // Both limits belong to the allowed band, so a fighter exactly on one is left alone.
    if (y >= kFloorBelow && y <= kCeilingAbove) return;
    ++putBacks_;
    rb::log("putback " + rb::formatFloat(p.y));
    // The speed is cleared along with the move, or the fall would carry on from the new height.
    // Only the height changes; x and z stay.
    anim->setVelocity({0, 0, 0});
    transform().setPosition({p.x, kPutBackHeight, p.z});
}

// ---- blows and spells that reach the fighter ------------------------------------------------------

void PlayerScript::onTriggerEnter(rb::Collider& otherCollider) {
    rb::GameObject& struck = otherCollider.gameObject();
    const std::string& name = struck.name();
    // Touching a zone counts only during a fist or a kick, so walking into the opponent does no
    // harm. In these two cases this fighter is the attacker; in the spell case below it is the one
    // struck.
    if (contains(name, "Neck") && any(striking)) headBlow(struck);
    if (contains(name, "Spine") && any(striking)) bodyBlow(struck);
    // A fighter that is going down, has won or is casting a spell itself is not hit.
    if (startsWith(name, "MagicSpell") && !any(dying | winning | spelling)) spellHit(otherCollider);
}

void PlayerScript::knockOut(PlayerScript& struck, PlayerScript& winner) {
    // Only starts the two closing actions; the bout ends later, when runOuts() finds one of them
    // over.
    struck.die();
    winner.win();
}

// Where the blow met the struck zone gets the burst; the zone itself when no contact is reported.
void PlayerScript::landed(rb::GameObject& zone) {
    // Runs on the attacker, so other() is the fighter that was struck.
    rb::markHit(other().gameObject(), rb::HitMark::Landed);
    const rb::Vec3 at = rb::Physics::reportedContactPoint().value_or(zone.transform().position());
    gameControllerScript->explode(at);
    sounds.playSceneSound(SceneSound::kBlowLands);
}

void PlayerScript::headBlow(rb::GameObject& zone) {
    PlayerScript& o = other();
    // Comes before the blow is settled, so blocked and ignored blows part the fighters too.
    gameControllerScript->bounceApart();
    const HitOutcome hit = HitResolution::headBlow(*this, o, o.gameObject().name());
    for (const std::string& line : hit.log) rb::log(line);
    if (hit.kind == HitOutcome::Kind::Blocked) rb::markHit(o.gameObject(), rb::HitMark::Blocked);
    if (hit.kind != HitOutcome::Kind::Landed) return;
    // One reaction or the other: a fighter knocked out goes straight to dying without the head-hit
    // action.
    if (hit.knockOut) knockOut(o, *this);
    else o.hithead();
    landed(zone);
}

// Takes the same path as headBlow(), with its own amounts and reaction; a blocked or ignored body
// blow writes no log lines.
void PlayerScript::bodyBlow(rb::GameObject& zone) {
    PlayerScript& o = other();
    gameControllerScript->bounceApart();
    const HitOutcome hit = HitResolution::bodyBlow(*this, o);
    for (const std::string& line : hit.log) rb::log(line);
    if (hit.kind == HitOutcome::Kind::Blocked) rb::markHit(o.gameObject(), rb::HitMark::Blocked);
    if (hit.kind != HitOutcome::Kind::Landed) return;
    if (hit.knockOut) knockOut(o, *this);
    else o.hitbody();
    landed(zone);
}

void PlayerScript::spellHit(rb::Collider& projectile) {
    // A projectile never strikes the fighter that cast it, even once a blow has ended its cast.
    const SpellCaster* tag = projectile.gameObject().getComponent<SpellCaster>();
    // A projectile without a tag passes this test, and the opponent is then taken as its caster.
    if (tag && tag->caster == this) return;
    PlayerScript& caster = other();
    const HitOutcome hit = HitResolution::spellHit(*this, caster);
    rb::log(hit.log.front());
    // Switches off the collider so that this projectile cannot strike again; the object itself
    // stays in the scene.
    projectile.setEnabled(false);
    // Knocked down: the fighter stays down and its dying ends the bout, as after a blow.
    if (hit.knockOut) knockOut(*this, caster);
    else hitbody();
    // Unlike a blow, a spell neither parts the fighters nor asks the director for a burst.
    rb::markHit(gameObject(), rb::HitMark::Spell);
    sounds.playSceneSound(SceneSound::kBlowLands);
}
