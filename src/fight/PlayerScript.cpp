#include "fight/PlayerScript.h"

#include "data/GameSession.h"
#include "fight/ClassicComputer.h"
#include "fight/ControllerScript.h"
#include "fight/Difficulty.h"
#include "fight/EngineFighterRig.h"
#include "fight/HitResolution.h"
#include "fight/PlayerInput.h"
#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/ui/Widgets.h"

namespace {

constexpr float kVictoryFadeSeconds = 0.2f;
constexpr float kLimitPushForce = 40.0f;  // per tick, not scaled
constexpr double kJumpSeconds = 0.68;     // a jump's run-out, fixed
constexpr float kBounceSeconds = 2.0f;
constexpr double kFloorBelow = -0.2, kCeilingAbove = 3.0;
constexpr float kPutBackHeight = 0.2f;

}  // namespace

PlayerScript::PlayerScript(const GameSession& session) : session_(session) {}
PlayerScript::~PlayerScript() = default;

// ---- life -----------------------------------------------------------------------------------------

void PlayerScript::awake() {
    if (!anim) anim = std::make_unique<EngineFighterRig>(gameObject());
}

void PlayerScript::start() {
    timeSinceLastIdle = 0;
    health = 100;
    confidence = 0;
    rb::Scene& scene = gameObject().scene();
    mainCamera = scene.find("StupidCamera");
    tauntCamera = scene.find("TauntCamera");
    gameController = scene.find("GameController");
    gameControllerScript = gameController ? gameController->getComponent<ControllerScript>() : nullptr;
    if (tauntCamera) tauntCamera->setActive(true);
    bouncing = taunting = spelling = fisting = kicking = idling = blocking = dying = false;
    beinghitonbody = beinghitonhead = movingforward = false;
    if (isAI) mystate = PLAYER_STATE_PLAYING;
    rightHandBone = SearchHierarchyForBone(transform(), "RightHand");
    sounds.fill(scene);
    sounds.playSceneSound(SceneSound::kOpening);
    sounds.playSceneSound(SceneSound::kArena);
    taunting = true;
    if (gameControllerScript && gameControllerScript->player1 == &gameObject()) taunt();
}

void PlayerScript::useControls(std::unique_ptr<CommandSource> source) { ownControls = std::move(source); }

rb::Transform* PlayerScript::SearchHierarchyForBone(rb::Transform& current, const std::string& name) {
    rb::GameObject* found = current.gameObject().findByNamePart(name, rb::GameObject::Search::DepthFirst);
    return found ? &found->transform() : nullptr;
}

// ---- actions --------------------------------------------------------------------------------------

void PlayerScript::idle() { FighterActions::perform(*this, Action::Idle); }
void PlayerScript::switchidles() { FighterActions::perform(*this, Action::SwitchIdles); }
void PlayerScript::forward() { FighterActions::perform(*this, Action::Forward); }
void PlayerScript::backward() { FighterActions::perform(*this, Action::Backward); }
void PlayerScript::fist() { FighterActions::perform(*this, Action::Fist); }
void PlayerScript::kick() { FighterActions::perform(*this, Action::Kick); }
void PlayerScript::jump() { FighterActions::perform(*this, Action::Jump); }
void PlayerScript::block() { FighterActions::perform(*this, Action::Block); }
void PlayerScript::spell() { FighterActions::perform(*this, Action::Spell); }
void PlayerScript::taunt() { FighterActions::perform(*this, Action::Taunt); }
void PlayerScript::win() { FighterActions::perform(*this, Action::Win); }
void PlayerScript::die() { FighterActions::perform(*this, Action::Die); }
void PlayerScript::hithead() { FighterActions::perform(*this, Action::HitHead); }
void PlayerScript::hitbody() { FighterActions::perform(*this, Action::HitBody); }

// ---- commands -------------------------------------------------------------------------------------

bool PlayerScript::command(Action a) {
    if (dying) return false;
    return FighterActions::perform(*this, a);
}

void PlayerScript::push(const rb::Vec3& force) {
    if (!dying) anim->addForce(force);
}

void PlayerScript::keepStepping(Action step) {
    anim->play(FighterActions::entry(step).animation);
    this->*FighterActions::entry(step).stamp = now();
}

float PlayerScript::stampOf(Action a) const { return this->*FighterActions::entry(a).stamp; }

bool PlayerScript::hasRunOut(Action a) const {
    if (a == Action::Jump) return static_cast<double>(timeSinceLastJump) + kJumpSeconds < static_cast<double>(now());
    return now() > stampOf(a) + anim->currentLength() / anim->currentSpeed();
}

float PlayerScript::levelTime() const { return engine().time().levelTime; }
float PlayerScript::frameTime() const { return engine().time().deltaTime; }
float PlayerScript::ownX() const { return transform().position().x; }
float PlayerScript::otherX() const { return otherPlayer->transform().position().x; }
PlayerScript& PlayerScript::other() const { return *otherPlayer->getComponent<PlayerScript>(); }
float PlayerScript::distance() const { return gameControllerScript->getPlayerDistance(); }
void PlayerScript::endFight() const { gameControllerScript->gameOver(); }

// ---- pause and end --------------------------------------------------------------------------------

void PlayerScript::pause() {
    statebeforepause = mystate;
    mystate = PLAYER_STATE_PAUSED;
    anim->setAnimating(false);
}

void PlayerScript::unpause() {
    mystate = statebeforepause;
    anim->setAnimating(true);
}

void PlayerScript::gameOver() {
    mystate = PLAYER_STATE_GAMEOVER;
    if (!gameControllerScript || gameControllerScript->player1 != &gameObject()) return;
    rb::log("GAMEOVER CALLED**********");
    if (health <= 0) {
        sounds.playSceneSound(SceneSound::kPlayerLost);
        return;
    }
    sounds.playSceneSound(SceneSound::kPlayerWon);
    anim->crossFade("victory " + std::to_string(rb::Random::range(0, maxWin + 1)), kVictoryFadeSeconds);
    sounds.playGroup(SoundKind::Win, isFemale());
}

// ---- queries --------------------------------------------------------------------------------------

bool PlayerScript::isFemale() const {
    const auto& who = playernumber == 1 ? session().campaign().selectedPlayer1 : session().campaign().selectedPlayer2;
    return who && who->isFemale;
}

bool PlayerScript::isFacingRight() const {
    const int heading = static_cast<int>(transform().eulerAngles().y);
    return heading >= 88 && heading <= 92;
}

bool PlayerScript::isFacingLeft() const {
    const int heading = static_cast<int>(transform().eulerAngles().y);
    return heading >= 268 && heading <= 272;
}

bool PlayerScript::outofbounds() const {
    if (gameObject().scene().name() != "fightScene") return false;
    const rb::Vec3 p = transform().position();
    return p.x < -0.55f || p.x > 0.55f || p.y > 0.4f;
}

// ---- the control step -----------------------------------------------------------------------------

CommandSource& PlayerScript::controls() {
    if (ownControls) return *ownControls;
    if (isAI) {
        if (!computer) computer = makeComputer(currentDifficulty(engine()));
        return *computer;
    }
    if (session().run().autoplay) {
        if (!classicComputer) classicComputer = std::make_unique<ClassicComputer>();
        return *classicComputer;
    }
    if (!playerInput) playerInput = std::make_unique<PlayerInput>();
    return *playerInput;
}

void PlayerScript::update() {
    // A candidate copied in outside an arena (the main screen's showpiece) has no director or
    // opponent to fight: it just stands.
    if (!gameControllerScript || !otherPlayer) return;
    if (mystate == PLAYER_STATE_NOTHINGATALL) return;
    if (mystate != PLAYER_STATE_PAUSED) {
        if (isAI) {
            if (mystate == PLAYER_STATE_PLAYING && other().mystate != PLAYER_STATE_TAUNTING) {
                controls().decide(*this);
                bounceRelease();
                controls().runOuts(*this);
            }
        } else if (mystate == PLAYER_STATE_TAUNTING) {
            endOfOpeningTaunt();
        } else if (mystate == PLAYER_STATE_PLAYING) {
            arenaLimitsPush();
            controls().decide(*this);
            bounceRelease();
            controls().runOuts(*this);
        }
    }
    idleSwitching();
    putBack();
}

void PlayerScript::endOfOpeningTaunt() {
    if (!taunting || !(now() > timeSinceLastTaunt + anim->currentLength())) return;
    mystate = PLAYER_STATE_PLAYING;
    if (mainCamera) mainCamera->setActive(true);
    if (tauntCamera) tauntCamera->setActive(false);
    gameControllerScript->timeSinceFightStart = now();
    sounds.playSceneSound(SceneSound::kFightBegins);
    if (gameControllerScript->controllsCanvas) gameControllerScript->controllsCanvas->setEnabled(true);
    if (gameControllerScript->mainCanvas) gameControllerScript->mainCanvas->setEnabled(true);
}

void PlayerScript::arenaLimitsPush() {
    const float x = ownX();
    if (x >= gameControllerScript->maxPlayerX || x <= gameControllerScript->minPlayerX)
        anim->addForce({x < otherX() ? kLimitPushForce : -kLimitPushForce, 0, 0});
}

void PlayerScript::bounceRelease() {
    if (bouncing && now() - timeSinceLastBounceAway > kBounceSeconds) bouncing = false;
}

void PlayerScript::idleSwitching() {
    if (idling && now() > timeSinceLastIdle + maxIdleTime) switchidles();
}

void PlayerScript::putBack() {
    const rb::Vec3 p = transform().position();
    const double y = p.y;
    if (y >= kFloorBelow && y <= kCeilingAbove) return;
    rb::log("putback " + rb::formatFloat(p.y));
    anim->setVelocity({0, 0, 0});
    transform().setPosition({p.x, kPutBackHeight, p.z});
}

// ---- hit resolution -------------------------------------------------------------------------------

void PlayerScript::onTriggerEnter(rb::Collider& otherCollider) { HitResolution::onContact(*this, otherCollider); }
