#include "fight/PlayerScript.h"

#include <cstddef>

#include "data/GameSession.h"
#include "fight/ControllerScript.h"
#include "fight/EngineFighterRig.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/HitMarks.h"
#include "platform/ui/Widgets.h"

namespace {

// Scene sounds by index on "sounds".
constexpr std::size_t kSoundFightBegins = 3;
constexpr std::size_t kSoundPlayerWon = 4;
constexpr std::size_t kSoundPlayerLost = 5;
constexpr std::size_t kSoundSpellCast = 6;
constexpr std::size_t kSoundBlowLands = 7;
constexpr std::size_t kSoundOpening = 2;
constexpr std::size_t kSoundArena = 8;

constexpr float kQuickFadeSeconds = 0.1f;
constexpr float kIdleSwitchFadeSeconds = 0.25f;
constexpr float kVictoryFadeSeconds = 0.2f;
constexpr float kNearKickDistance = 1.7f;
constexpr float kMedKickDistance = 2.3f;
constexpr float kJumpForceUp = 200.0f;
constexpr int kSpellCost = 40;
constexpr int kFullConfidence = 100;
constexpr float kStickJump = 0.7f;
constexpr float kArrowForce = 50.0f;       // per second of frame time
constexpr float kLimitPushForce = 40.0f;   // per tick, not scaled
constexpr float kComputerStepForce = 500.0f;  // per second of frame time
constexpr float kComputerApproach = 1.5f;  // steps forward while farther apart than this
constexpr double kJumpSeconds = 0.68;      // a jump's run-out, fixed
constexpr float kBounceSeconds = 2.0f;
constexpr double kFloorBelow = -0.2, kCeilingAbove = 3.0;
constexpr float kPutBackHeight = 0.2f;

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
int atMostFull(int c) { return c > kFullConfidence ? kFullConfidence : c; }
int atLeastZero(int c) { return c < 0 ? 0 : c; }
// A scoreFactor times a drawn number, as a 32-bit float, truncated towards zero.
int scaled(float factor, int n) { return static_cast<int>(factor * static_cast<float>(n)); }
// Where the blow met the struck zone, for the burst; the zone itself when no contact is reported.
rb::Vec3 blowPoint(const rb::GameObject& struck) {
    return rb::Physics::reportedContactPoint().value_or(struck.transform().position());
}

}  // namespace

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
    if (rb::GameObject* sounds = scene.find("sounds")) {
        fillSounds(sounds->findChild("femalesounds"),
                   {&femalefistSounds, &femalekickSounds, &femalehitSounds, &femalejumpSounds, &femaledieSounds,
                    &femaleblockSounds, &femaletauntSounds, &femalewinSounds});
        fillSounds(sounds->findChild("malesounds"),
                   {&malefistSounds, &malekickSounds, &malehitSounds, &malejumpSounds, &maledieSounds,
                    &maleblockSounds, &maletauntSounds, &malewinSounds});
        othersounds = sounds->getComponents<rb::AudioSource>();
    }
    playSceneSound(kSoundOpening);
    playSceneSound(kSoundArena);
    taunting = true;
    if (gameControllerScript && gameControllerScript->player1 == &gameObject()) taunt();
}

void PlayerScript::fillSounds(rb::GameObject* sexSounds, std::vector<Sounds*> groups) {
    static const char* const kKinds[] = {"fistsounds", "kicksounds", "hitsounds",   "jumpsounds",
                                         "diesounds",  "blocksounds", "tauntsound", "winsounds"};
    if (!sexSounds) return;
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (rb::GameObject* kind = sexSounds->findChild(kKinds[i]))
            *groups[i] = kind->getComponents<rb::AudioSource>();
}

rb::Transform* PlayerScript::SearchHierarchyForBone(rb::Transform& current, const std::string& name) {
    if (contains(current.gameObject().name(), name.c_str())) return &current;
    for (rb::GameObject* child : current.gameObject().children())
        if (rb::Transform* found = SearchHierarchyForBone(child->transform(), name)) return found;
    return nullptr;
}

// ---- helpers --------------------------------------------------------------------------------------

const GameSession& PlayerScript::session() const { return GameSession::of(*this); }
float PlayerScript::now() const { return engine().time().levelTime; }
float PlayerScript::frameTime() const { return engine().time().deltaTime; }
float PlayerScript::ownX() const { return transform().position().x; }
float PlayerScript::otherX() const { return otherPlayer->transform().position().x; }
PlayerScript& PlayerScript::other() const { return *otherPlayer->getComponent<PlayerScript>(); }

int PlayerScript::draw(int from, int to) { return rb::Random::range(from, to + 1); }

std::string PlayerScript::variant(const char* prefix, int n) { return std::string(prefix) + std::to_string(n); }

bool PlayerScript::ranOut(float stamp) const {
    return now() > stamp + anim->currentLength() / anim->currentSpeed();
}

bool PlayerScript::cooldownOver(float stamp, int minSeconds, int maxSeconds) const {
    if (stamp == 0) return true;
    return now() - stamp > static_cast<float>(draw(minSeconds, maxSeconds));
}

void PlayerScript::playSceneSound(std::size_t index) const {
    if (index < othersounds.size()) othersounds[index]->play();
}

void PlayerScript::playGroup(Kind kind) const {
    const bool female = isFemale();
    const Sounds* groups[] = {female ? &femalefistSounds : &malefistSounds,   female ? &femalekickSounds : &malekickSounds,
                              female ? &femalehitSounds : &malehitSounds,     female ? &femalejumpSounds : &malejumpSounds,
                              female ? &femaledieSounds : &maledieSounds,     female ? &femaleblockSounds : &maleblockSounds,
                              female ? &femaletauntSounds : &maletauntSounds, female ? &femalewinSounds : &malewinSounds};
    const Sounds& group = *groups[static_cast<std::size_t>(kind)];
    if (group.empty()) return;
    // The top index is count - 2: with two or more sources the group's last one never plays.
    const int count = static_cast<int>(group.size());
    group[static_cast<std::size_t>(rb::Random::range(0, count - 1))]->play();
}

// ---- actions --------------------------------------------------------------------------------------

// Every action but a jump ends these: a fighter punches, kicks, blocks, steps, taunts, goes down
// or reels from a blow one at a time. Spells and jumps are ended only by some actions.
void PlayerScript::endGroundActions() {
    fisting = kicking = idling = blocking = dying = beinghitonbody = beinghitonhead = false;
    movingforward = movingbackward = taunting = false;
}

void PlayerScript::idle() {
    if (winning || idling) return;
    rb::log("**SETTING idle");
    endGroundActions();
    spelling = jumping = false;
    idling = true;
    anim->crossFade(variant("idle ", draw(0, maxIdles)), kQuickFadeSeconds);
    timeSinceLastIdle = now();
}

void PlayerScript::switchidles() {
    anim->crossFade(variant("idle ", draw(0, 2)), kIdleSwitchFadeSeconds);
    timeSinceLastIdle = now();
}

void PlayerScript::forward() {
    rb::log("Forwarding");
    if (movingforward) return;
    rb::log("Yes Forwarding");
    endGroundActions();
    movingforward = true;
    timeSinceLastForward = now();
    rb::log("Play forward animation");
    anim->play("forward");
}

void PlayerScript::backward() {
    if (movingbackward) return;
    endGroundActions();
    movingbackward = true;
    timeSinceLastBackward = now();
    anim->play("backward");
}

void PlayerScript::fist() {
    if (winning || fisting) return;
    ++fists;
    endGroundActions();
    fisting = true;
    anim->play(variant("fist ", draw(0, maxFists)));
    anim->crossFade(variant("fist ", draw(0, maxFists)), kQuickFadeSeconds);
    timeSinceLastFist = now();
    playGroup(Kind::Fist);
    rb::log("Fist 8");
}

void PlayerScript::kick() {
    if (winning || kicking) return;
    ++kicks;
    endGroundActions();
    kicking = true;
    const float d = gameControllerScript->getPlayerDistance();
    std::string state;
    if (d < kNearKickDistance) {
        state = variant("nearkick ", draw(0, maxNearKick));
    } else if (d < kMedKickDistance) {
        state = variant("medkick ", draw(0, maxMedKick));
    } else {
        state = variant("farkick ", draw(0, maxFarKick));
        rb::log("****Kicking " + state);
    }
    anim->crossFade(state, kQuickFadeSeconds);
    timeSinceLastKick = now();
    playGroup(Kind::Kick);
}

void PlayerScript::jump() {
    if (jumping) return;
    const bool punching = fisting;  // a punch goes on in the air
    endGroundActions();
    fisting = punching;
    jumping = true;
    timeSinceLastJump = now();
    ++jumps;
    anim->play("jump");
    anim->addForce({0, kJumpForceUp, 0});
    playGroup(Kind::Jump);
}

void PlayerScript::block() {
    if (winning || blocking) return;
    ++blocks;
    endGroundActions();
    spelling = false;
    blocking = true;
    anim->play(variant("block ", draw(0, maxBlocks)));
    timeSinceLastBlock = now();
    playGroup(Kind::Block);
}

void PlayerScript::spell() {
    if (winning || spelling) return;
    ++spells;
    endGroundActions();
    spelling = true;
    const rb::Vec3 hand = rightHandBone ? rightHandBone->position() : transform().position();
    gameControllerScript->castSpell(hand, isFacingRight());
    playSceneSound(kSoundSpellCast);
    rb::log("******ANIMATIONG: spell " + std::to_string(draw(0, maxSpell)));
    anim->crossFade(variant("spell ", draw(0, maxSpell)), kQuickFadeSeconds);
    timeSinceLastSpell = now();
    confidence = atLeastZero(confidence - kSpellCost);
}

void PlayerScript::taunt() {
    endGroundActions();
    spelling = jumping = false;
    taunting = true;
    anim->play(variant("taunt ", draw(0, maxTaunts)));
    timeSinceLastTaunt = now();
    playGroup(Kind::Taunt);
}

void PlayerScript::win() {
    if (winning) return;
    endGroundActions();
    spelling = jumping = false;
    winning = true;
    anim->play(variant("victory ", draw(0, maxWin)));
    timeSinceLastWin = now();
    playGroup(Kind::Win);
}

void PlayerScript::die() {
    if (dying) return;
    rb::log(gameObject().name() + "**********DIE CALLED");
    endGroundActions();
    spelling = jumping = false;
    dying = true;
    anim->play(variant("die ", draw(0, maxDie)));
    timeSinceLastDie = now();
    playGroup(Kind::Die);
}

void PlayerScript::hithead() {
    endGroundActions();
    spelling = jumping = false;
    beinghitonhead = true;
    anim->play(variant("hithead ", draw(0, maxHitHead)));
    timeSinceLastHitHead = now();
    playGroup(Kind::Hit);
}

void PlayerScript::hitbody() {
    endGroundActions();
    spelling = jumping = false;
    beinghitonbody = true;
    anim->play(variant("hitbody ", draw(0, maxHitBody)));
    timeSinceLastHitBody = now();
    playGroup(Kind::Hit);
}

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
        playSceneSound(kSoundPlayerLost);
        return;
    }
    playSceneSound(kSoundPlayerWon);
    anim->crossFade(variant("victory ", draw(0, 1)), kVictoryFadeSeconds);
    playGroup(Kind::Win);
}

// ---- queries --------------------------------------------------------------------------------------

bool PlayerScript::isFemale() const {
    const auto& who = playernumber == 1 ? session().selectedPlayer1 : session().selectedPlayer2;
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

void PlayerScript::update() {
    // A candidate copied in outside an arena (the main screen's showpiece) has no director or
    // opponent to fight: it just stands.
    if (!gameControllerScript || !otherPlayer) return;
    if (mystate == PLAYER_STATE_NOTHINGATALL) return;
    if (mystate != PLAYER_STATE_PAUSED) {
        if (isAI) {
            if (mystate == PLAYER_STATE_PLAYING && other().mystate != PLAYER_STATE_TAUNTING) {
                computerDecisions();
                bounceRelease();
                computerRunOuts();
            }
        } else if (mystate == PLAYER_STATE_TAUNTING) {
            endOfOpeningTaunt();
        } else if (mystate == PLAYER_STATE_PLAYING) {
            arenaLimitsPush();
            if (session().autoplay) {
                computerDecisions();
                bounceRelease();
                computerRunOuts();
            } else {
                playerInput();
                bounceRelease();
                playerRunOuts();
            }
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
    playSceneSound(kSoundFightBegins);
    if (gameControllerScript->controllsCanvas) gameControllerScript->controllsCanvas->setEnabled(true);
    if (gameControllerScript->mainCanvas) gameControllerScript->mainCanvas->setEnabled(true);
}

void PlayerScript::arenaLimitsPush() {
    const float x = ownX();
    if (x >= gameControllerScript->maxPlayerX || x <= gameControllerScript->minPlayerX)
        anim->addForce({x < otherX() ? kLimitPushForce : -kLimitPushForce, 0, 0});
}

void PlayerScript::playerInput() {
    const rb::Input& in = engine().input();
    if (in.getAxis("Vertical") > kStickJump) jump();
    const float h = in.getAxis("Horizontal");
    const bool busy = fisting || kicking || blocking || dying || beinghitonbody || beinghitonhead || spelling || jumping;
    if (h == 0) {
        if (!busy && !movingforward) idle();
    } else if (!busy) {
        const bool towardsOther = (h > 0) == (ownX() < otherX());
        if (towardsOther) forward();
        else backward();
    }
    if (in.getButton("fist")) fist();
    if (in.getButton("kick")) kick();
    if (in.getButton("block")) block();
    if (in.getKeyDown(rb::Key::UpArrow)) jump();
    if (in.getKey(rb::Key::LeftArrow)) anim->addForce({-kArrowForce * frameTime(), 0, 0});
    if (in.getKey(rb::Key::RightArrow)) anim->addForce({kArrowForce * frameTime(), 0, 0});
    if (in.getKeyDown(rb::Key::A)) fist();
    if (in.getKeyDown(rb::Key::S)) kick();
    if (in.getKeyDown(rb::Key::D)) block();
    // Like the spell button, the key casts only when the spell is offered.
    if (in.getKeyDown(rb::Key::F) && confidence >= kFullConfidence) spell();
}

// The stick still points the way of a step that has run out: the next step follows at once, so
// holding the stick walks.
void PlayerScript::stepOn(const char* state, float& stamp) {
    anim->play(state);
    stamp = now();
}

void PlayerScript::bounceRelease() {
    if (bouncing && now() - timeSinceLastBounceAway > kBounceSeconds) bouncing = false;
}

void PlayerScript::playerRunOuts() {
    const rb::Input& in = engine().input();
    const float h = in.getAxis("Horizontal");
    if (movingbackward && ranOut(timeSinceLastBackward)) {
        if (h == 0) idle();
        if ((h > 0 && ownX() < otherX()) || (h < 0 && ownX() >= otherX())) idle();
        if (movingbackward) stepOn("backward", timeSinceLastBackward);
    }
    if (movingforward && ranOut(timeSinceLastForward)) {
        if (h == 0) idle();
        if ((h > 0 && ownX() >= otherX()) || (h < 0 && ownX() < otherX())) idle();
        if (movingforward) stepOn("forward", timeSinceLastForward);
    }
    if (fisting && ranOut(timeSinceLastFist)) idle();
    if (kicking && ranOut(timeSinceLastKick)) idle();
    if (blocking && ranOut(timeSinceLastBlock)) idle();
    if (dying && ranOut(timeSinceLastDie)) gameControllerScript->gameOver();
    if (winning && ranOut(timeSinceLastWin)) gameControllerScript->gameOver();
    if (beinghitonbody && ranOut(timeSinceLastHitBody)) idle();
    if (beinghitonhead && ranOut(timeSinceLastHitHead)) idle();
    // The player's jump ends as the computer's does, so that a jump is followed by walking again.
    if (jumping && static_cast<double>(timeSinceLastJump) + kJumpSeconds < static_cast<double>(now())) idle();
    if (spelling && ranOut(timeSinceLastSpell)) idle();
}

void PlayerScript::computerDecisions() {
    if (movingforward)
        anim->addForce({(ownX() > otherX() ? -kComputerStepForce : kComputerStepForce) * frameTime(), 0, 0});
    if (!fisting && !kicking && !blocking && !dying && !beinghitonbody && !beinghitonhead && !movingforward &&
        !spelling && !movingbackward && !winning)
        idle();
    if (gameControllerScript->getPlayerDistance() > kComputerApproach && !beinghitonbody && !beinghitonhead &&
        !movingbackward && !dying && !winning)
        forward();
    const auto eightClear = [this] {
        return !fisting && !kicking && !blocking && !dying && !beinghitonbody && !beinghitonhead && !spelling &&
               !winning;
    };
    if (cooldownOver(timeSinceLastFist, 3, 5) && eightClear()) {
        rb::log("AI FIST");
        fist();
    }
    if (cooldownOver(timeSinceLastKick, 4, 5) && eightClear()) {
        rb::log("AI KICK");
        kick();
    }
    if (cooldownOver(timeSinceLastJump, 5, 7) && !fisting && !blocking && !dying && !beinghitonbody &&
        !beinghitonhead && !spelling && !winning)
        jump();
    if (cooldownOver(timeSinceLastBlock, 6, 9) && (other().fisting || other().kicking) && !dying && !winning)
        block();
    if (confidence >= kFullConfidence && cooldownOver(timeSinceLastSpell, 3, 7) && !fisting && !blocking && !dying &&
        !beinghitonbody && !beinghitonhead && !spelling && !winning)
        spell();
}

void PlayerScript::computerRunOuts() {
    if (movingbackward && ranOut(timeSinceLastBackward)) idle();
    if (movingforward && ranOut(timeSinceLastForward)) idle();
    if (fisting && ranOut(timeSinceLastFist)) idle();
    if (kicking && ranOut(timeSinceLastKick)) idle();
    if (blocking && ranOut(timeSinceLastBlock)) idle();
    if (dying && ranOut(timeSinceLastDie)) gameControllerScript->gameOver();
    if (winning && ranOut(timeSinceLastWin)) gameControllerScript->gameOver();
    if (beinghitonbody && ranOut(timeSinceLastHitBody)) idle();
    if (beinghitonhead && ranOut(timeSinceLastHitHead)) {
        rb::log("From Hit Head to Idle");
        idle();
    }
    if (jumping && static_cast<double>(timeSinceLastJump) + kJumpSeconds < static_cast<double>(now())) idle();
    if (spelling && ranOut(timeSinceLastSpell)) {
        rb::log("From Spelling Head to Idle");
        idle();
    }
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

void PlayerScript::onTriggerEnter(rb::Collider& otherCollider) {
    rb::GameObject& struck = otherCollider.gameObject();
    const std::string& name = struck.name();
    if (contains(name, "Neck") && (fisting || kicking)) headBlow(struck);
    if (contains(name, "Spine") && (fisting || kicking)) bodyBlow(struck);
    if (startsWith(name, "MagicSpell") && !dying && !winning && !spelling) spellHit(otherCollider);
}

void PlayerScript::headBlow(rb::GameObject& struck) {
    PlayerScript& o = other();
    gameControllerScript->bounceApart();
    if (o.blocking) {
        rb::log("*******>>>>>>>>BLOCK SUCCESSFUL");
        rb::markHit(o.gameObject(), rb::HitMark::Blocked);
        return;
    }
    if (o.beinghitonbody || o.beinghitonhead) {
        rb::log("Hit head ignored on " + o.gameObject().name());
        return;
    }
    rb::log("Executing hit head on " + o.gameObject().name());
    const float f = scoreFactor;
    confidence = atMostFull(static_cast<int>(static_cast<float>(confidence) + f * static_cast<float>(draw(15, 24))));
    o.confidence = atLeastZero(static_cast<int>(static_cast<float>(o.confidence) - f * static_cast<float>(draw(15, 24))));
    const int damage = scaled(f, draw(7, 13));
    o.health -= damage;
    score += 23 * damage;
    if (o.health <= 0) {
        o.health = 0;
        o.die();
        win();
    } else {
        o.hithead();
    }
    rb::markHit(o.gameObject(), rb::HitMark::Landed);
    gameControllerScript->explode(blowPoint(struck));
    playSceneSound(kSoundBlowLands);
}

void PlayerScript::bodyBlow(rb::GameObject& struck) {
    PlayerScript& o = other();
    gameControllerScript->bounceApart();
    if (o.blocking) rb::markHit(o.gameObject(), rb::HitMark::Blocked);
    if (o.blocking || o.beinghitonbody || o.beinghitonhead) return;
    rb::log("*** body hit *****");
    const float f = scoreFactor;
    confidence = atMostFull(confidence + scaled(f, draw(15, 24)));
    o.confidence = atLeastZero(o.confidence - scaled(f, draw(15, 24)));
    const int damage = scaled(f, draw(5, 9));
    o.health -= damage;
    score += 15 * damage;
    if (o.health <= 0) {
        o.health = 0;
        o.die();
        win();
    } else {
        o.hitbody();
    }
    rb::markHit(o.gameObject(), rb::HitMark::Landed);
    gameControllerScript->explode(blowPoint(struck));
    playSceneSound(kSoundBlowLands);
}

void PlayerScript::spellHit(rb::Collider& projectile) {
    rb::log("*** spell hit *****");
    projectile.setEnabled(false);
    PlayerScript& caster = other();
    const float g = caster.scoreFactor;
    confidence = atLeastZero(confidence - scaled(g, draw(25, 29)));
    caster.confidence = atMostFull(caster.confidence + scaled(g, draw(15, 24)));
    const int damage = scaled(g, draw(20, 24));
    health -= damage;
    caster.score += 25 * damage;
    if (health <= 0) {
        // Knocked down: the fighter stays down and its dying ends the bout, as after a blow.
        health = 0;
        die();
        caster.win();
    } else {
        hitbody();
    }
    rb::markHit(gameObject(), rb::HitMark::Spell);
    playSceneSound(kSoundBlowLands);
}
