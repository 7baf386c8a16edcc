#pragma once
// One fighter of the arena: its state and action flags, its fourteen actions (each sets and clears
// flags, starts an animation, stamps the level time and plays a sound), the control step that
// drives it every frame (the player's input, or the computer's decisions), and what a blow or a
// spell that reaches it does. A fighter lives exactly as long as its arena scene; the director
// copies it in and wires it (isAI, mystate, playernumber before it starts, otherPlayer when the
// scene starts).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fight/FighterRig.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace rb {
class AudioSource;
class GameObject;
class Transform;
}  // namespace rb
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

    void awake() override;
    void start() override;
    void update() override;
    void onTriggerEnter(rb::Collider& other) override;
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

private:
    void endGroundActions();
    using Sounds = std::vector<rb::AudioSource*>;
    enum class Kind { Fist, Kick, Hit, Jump, Die, Block, Taunt, Win };

    // The control step's parts.
    void endOfOpeningTaunt();
    void arenaLimitsPush();
    void playerInput();
    void stepOn(const char* state, float& stamp);
    void bounceRelease();
    void playerRunOuts();
    void computerDecisions();
    void computerRunOuts();
    void idleSwitching();
    void putBack();

    // Hit resolution's parts.
    void headBlow(rb::GameObject& struck);
    void bodyBlow(rb::GameObject& struck);
    void spellHit(rb::Collider& projectile);

    // The game's session: the match context, and attract mode (the computer drives fighter 1 too).
    const GameSession& session() const;
    float now() const;
    float frameTime() const;
    float ownX() const;
    float otherX() const;
    PlayerScript& other() const;
    bool ranOut(float stamp) const;
    bool cooldownOver(float stamp, int minSeconds, int maxSeconds) const;
    void playGroup(Kind kind) const;
    void playSceneSound(std::size_t index) const;
    static int draw(int from, int to);
    static std::string variant(const char* prefix, int n);
    void fillSounds(rb::GameObject* sexSounds, std::vector<Sounds*> groups);

    std::unique_ptr<FighterRig> anim;
    rb::GameObject* mainCamera = nullptr;
    rb::GameObject* tauntCamera = nullptr;
    rb::GameObject* gameController = nullptr;
    ControllerScript* gameControllerScript = nullptr;

    Sounds femalefistSounds, femalekickSounds, femalehitSounds, femalejumpSounds, femaledieSounds,
        femaleblockSounds, femaletauntSounds, femalewinSounds;
    Sounds malefistSounds, malekickSounds, malehitSounds, malejumpSounds, maledieSounds, maleblockSounds,
        maletauntSounds, malewinSounds;
    Sounds othersounds;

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
};
