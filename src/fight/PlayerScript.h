#pragma once
// One fighter of the arena: a FighterState (what the rules keep of it: state, health, confidence,
// score, counters, action flags, stamps) on a body in the scene, and the control step that drives
// it every frame. Each tick its command source (the player's input, the computer of the chosen
// difficulty, an outside bot) gets what it may know of the bout and returns a command; the step
// carries the command's orders out through the action table (FighterActions), whose events (the
// animation, pushes, sounds, the spell, log lines) this component plays, then ends the actions
// that have run out. What a blow or a spell that reaches it does is HitResolution's; its sounds
// are FighterSounds'. A fighter lives exactly as long as its arena scene; the director copies it
// in and wires it (isAI, mystate, playernumber before it starts, otherPlayer when the scene
// starts), and the fighter knows the director only as a FightDirector.
#include <cstdint>
#include <memory>
#include <string>

#include "fight/CommandSource.h"
#include "fight/FighterActions.h"
#include "fight/FighterRig.h"
#include "fight/FighterSounds.h"
#include "fight/FighterState.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace rb {
class GameObject;
class Transform;
}  // namespace rb
class FightDirector;
class GameSession;

class PlayerScript : public rb::Component, public FighterState {
public:
    rb::Prefab dhamaka;  // declared for the fighter; the director's own explosion is used
    rb::GameObject* otherPlayer = nullptr;
    bool isAI = false;
    std::int32_t playernumber = 0;

    // The fighter's whole simulated state, in one piece (its body's place is its transform's).
    const FighterState& state() const { return *this; }
    // What a command source may know of this fighter now.
    FighterView view() const;

    // Gives the fighter its rig before it is created (tests); otherwise the engine's is used.
    void useRig(std::unique_ptr<FighterRig> rig) { anim = std::move(rig); }
    FighterRig& rig() const { return *anim; }
    // Gives the fighter a source of commands of its own (scripted players, outside bots);
    // otherwise fighter 1 follows the player's input (the classic computer in attract mode) and
    // fighter 2 the computer of the chosen difficulty.
    void useControls(std::unique_ptr<CommandSource> source);

    explicit PlayerScript(const GameSession& session);
    ~PlayerScript() override;

    void awake() override;
    void start() override;
    void update() override;
    void onTriggerEnter(rb::Collider& other) override;  // blows and spells that reach it
    void onCollisionEnter(const rb::Collision&) override {}

    // Actions.
    void idle();
    void switchidles();
    void forward();
    void backward();
    void fist();
    void kick();
    void jump();
    void block();
    void spell();
    void taunt();
    void win();
    void die();
    void hithead();
    void hitbody();

    void pause();
    void unpause();
    void gameOver();

    // Queries (the action flags' are the state's).
    bool isFemale() const;
    bool isFacingRight() const;
    bool isFacingLeft() const;
    bool outofbounds() const;

    // Depth-first, pre-order search of `current` and its subtree for a name containing `name`.
    static rb::Transform* SearchHierarchyForBone(rb::Transform& current, const std::string& name);

    // Stamps, read by tests and the director's tools.
    float lastFistTime() const { return timeSinceLastFist; }
    float lastKickTime() const { return timeSinceLastKick; }
    // How often this fighter was put back on the floor.
    int putBacks() const { return putBacks_; }

    // A command of the player's controls (the spell button) or a source: refused while the
    // fighter is going down. True when the action ran.
    bool command(Action a);
    float levelTime() const;
    float frameTime() const;
    PlayerScript& other() const;

private:
    // The game's session: the match context, attract mode and the bots of this run.
    const GameSession& session() const { return session_; }
    bool perform(Action a);
    void play(const FighterEvents& events);
    void castFromTheHand();
    float distance() const;
    BoutView boutView();

    // The control step's parts.
    CommandSource& controls();
    void endOfOpeningTaunt();
    void arenaLimitsPush();
    void carryOut(const FighterCommand& command);
    bool cooldownOver(Action a, const FightRules::Cooldown& c) const;
    void bounceRelease();
    void runOuts(const FighterCommand& command);
    void playerStepRunsOut(Action step, float stick, bool goesOnTowardsOther);
    void endFight() const;
    void idleSwitching();
    void putBack();
    bool hasRunOut(Action a) const;
    float now() const { return levelTime(); }

    // Contacts.
    void headBlow(rb::GameObject& zone);
    void bodyBlow(rb::GameObject& zone);
    void spellHit(rb::Collider& projectile);
    void landed(rb::GameObject& zone);
    void knockOut(PlayerScript& struck, PlayerScript& winner);

    std::unique_ptr<FighterRig> anim;
    rb::GameObject* mainCamera = nullptr;
    rb::GameObject* tauntCamera = nullptr;
    rb::GameObject* gameController = nullptr;
    FightDirector* gameControllerScript = nullptr;

    FighterSounds sounds;  // the sound groups and othersounds, the scene sounds
    std::unique_ptr<CommandSource> playerInput, classicComputer, computer, ownControls;
    long ticksDecided_ = 0;
    int putBacks_ = 0;
    rb::Transform* rightHandBone = nullptr;
    const GameSession& session_;  // outlives the arena
};
