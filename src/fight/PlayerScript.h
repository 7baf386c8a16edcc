#pragma once
// One fighter of the arena: its state, its action flags and counters, its fourteen actions (run
// from one table, FighterActions), and the control step that drives it every frame through a
// source of commands (the player's input, or the computer of the chosen difficulty). What a blow
// or a spell that reaches it does is HitResolution's; its sounds are FighterSounds'. A fighter
// lives exactly as long as its arena scene; the director copies it in and wires it (isAI,
// mystate, playernumber before it starts, otherPlayer when the scene starts).
#include <cstdint>
#include <memory>
#include <string>

#include "fight/FighterActions.h"
#include "fight/FighterRig.h"
#include "fight/FighterSounds.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace rb {
class GameObject;
class Transform;
}  // namespace rb
class CommandSource;
class ControllerScript;
class GameSession;

class PlayerScript : public rb::Component {
public:
    // Fighter states, compared by value with mystate.
    static constexpr std::int32_t PLAYER_STATE_TAUNTING = 0;
    static constexpr std::int32_t PLAYER_STATE_PLAYING = 1;
    static constexpr std::int32_t PLAYER_STATE_NOTHINGATALL = 2;
    static constexpr std::int32_t PLAYER_STATE_GAMEOVER = 3;
    static constexpr std::int32_t PLAYER_STATE_PAUSED = 4;

    std::int32_t mystate = 0;
    std::int32_t statebeforepause = 0;
    rb::Prefab dhamaka;  // declared for the fighter; the director's own explosion is used
    rb::GameObject* otherPlayer = nullptr;
    bool isAI = false;
    std::int32_t playernumber = 0;
    std::int32_t health = 100;
    std::int32_t confidence = 0;

    bool fisting = false;
    bool kicking = false;
    bool idling = false;
    bool blocking = false;
    bool dying = false;
    bool beinghitonbody = false;
    bool beinghitonhead = false;
    bool movingforward = false;
    bool movingbackward = false;
    bool taunting = false;
    bool spelling = false;
    bool jumping = false;
    bool winning = false;
    bool bouncing = false;

    std::int32_t score = 0;
    std::int32_t fists = 0;
    std::int32_t kicks = 0;
    std::int32_t spells = 0;
    std::int32_t jumps = 0;
    std::int32_t blocks = 0;
    std::int32_t successfulblocks = 0;
    float scoreFactor = 1.0f;

    // Gives the fighter its rig before it is created (tests); otherwise the engine's is used.
    void useRig(std::unique_ptr<FighterRig> rig) { anim = std::move(rig); }
    FighterRig& rig() const { return *anim; }
    // Gives the fighter a source of commands of its own (scripted players); otherwise fighter 1
    // follows the player's input (the classic computer in attract mode) and fighter 2 the computer
    // of the chosen difficulty.
    void useControls(std::unique_ptr<CommandSource> source);

    explicit PlayerScript(const GameSession& session);
    ~PlayerScript() override;

    void awake() override;
    void start() override;
    void update() override;
    void onTriggerEnter(rb::Collider& other) override;  // HitResolution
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

    // Queries.
    bool isjumping() const { return jumping; }
    bool isWinning() const { return winning; }
    bool isSpelling() const { return spelling; }
    bool isForwarding() const { return movingforward; }
    bool isMovingBack() const { return movingbackward; }
    bool isFisting() const { return fisting; }
    bool isKicking() const { return kicking; }
    bool isBlocking() const { return blocking; }
    bool isDying() const { return dying; }
    bool isHitHead() const { return beinghitonhead; }
    bool isHitBody() const { return beinghitonbody; }
    bool isIdle() const { return idling; }
    bool isTaunting() const { return taunting; }
    bool isBouncingAway() const { return bouncing; }
    bool isFemale() const;
    bool isFacingRight() const;
    bool isFacingLeft() const;
    bool outofbounds() const;

    // Depth-first, pre-order search of `current` and its subtree for a name containing `name`.
    static rb::Transform* SearchHierarchyForBone(rb::Transform& current, const std::string& name);

    // Stamps, read by tests and the director's tools.
    float lastFistTime() const { return timeSinceLastFist; }
    float lastKickTime() const { return timeSinceLastKick; }

    // ---- what a source of commands works with ----
    // A command of the player's input or the computer. A fighter that is going down takes none:
    // it is refused while `dying` is set. True when the action ran.
    bool command(Action a);
    // A push on the fighter's body along the world axes; refused while `dying` is set.
    void push(const rb::Vec3& force);
    // A step that has run out while the stick still points its way starts again.
    void keepStepping(Action step);
    // The action's stamp, and whether its animation has run out by the current state's length
    // and speed (the jump by its fixed time).
    float stampOf(Action a) const;
    bool hasRunOut(Action a) const;
    float levelTime() const;
    float frameTime() const;
    float ownX() const;
    float otherX() const;
    PlayerScript& other() const;
    float distance() const;  // the director's getPlayerDistance()
    // This fighter's dying or victory has played out: the director ends the fight.
    void endFight() const;

private:
    friend class FighterActions;
    friend struct FighterActionHooks;
    friend class HitResolution;

    // The game's session: the match context, and attract mode (the computer drives fighter 1 too).
    const GameSession& session() const { return session_; }
    // The control step's parts.
    CommandSource& controls();
    void endOfOpeningTaunt();
    void arenaLimitsPush();
    void bounceRelease();
    void idleSwitching();
    void putBack();
    float now() const { return levelTime(); }

    std::unique_ptr<FighterRig> anim;
    rb::GameObject* mainCamera = nullptr;
    rb::GameObject* tauntCamera = nullptr;
    rb::GameObject* gameController = nullptr;
    ControllerScript* gameControllerScript = nullptr;

    FighterSounds sounds;  // the sound groups and othersounds, the scene sounds
    std::unique_ptr<CommandSource> playerInput, classicComputer, computer, ownControls;

    std::int32_t maxIdles = 2;
    float maxIdleTime = 3.0f;  // seconds idle before switching to another idle variant
    float timeSinceLastIdle = 0;
    std::int32_t maxTaunts = 12;
    float timeSinceLastTaunt = 0;
    std::int32_t maxFists = 8;
    float timeSinceLastFist = 0;
    float timeSinceLastForward = 0;
    float timeSinceLastBackward = 0;
    std::int32_t maxNearKick = 5;
    std::int32_t maxMedKick = 3;
    std::int32_t maxFarKick = 0;
    float timeSinceLastKick = 0;
    float timeSinceLastJump = 0;
    std::int32_t maxBlocks = 3;
    float timeSinceLastBlock = 0;
    std::int32_t maxDie = 4;
    float timeSinceLastDie = 0;
    std::int32_t maxWin = 1;
    float timeSinceLastWin = 0;
    std::int32_t maxHitHead = 0;
    float timeSinceLastHitHead = 0;
    std::int32_t maxHitBody = 4;
    float timeSinceLastHitBody = 0;
    std::int32_t maxSpell = 3;
    float timeSinceLastSpell = 0;
    float timeSinceLastBounceAway = 0;  // nothing writes it: the bounce flag clears after 2 s of level time
    rb::Transform* rightHandBone = nullptr;
    const GameSession& session_;  // outlives the arena
};
