#pragma once
// The fight director of "fightScene", on the object "GameController". Created with the scene, it
// copies the two chosen candidates into the arena and wires them; every frame it keeps them apart
// and turned to each other, fills the health and confidence bars and offers the spell; it pauses
// and ends the fight (result screen, the point for the player's party, the win report, a save),
// shares the result and leaves the arena. It lives exactly as long as one fight.
// The match context it reads (the fighters, the state fought for) lives in the game's session.
#include <memory>
#include <optional>
#include <string>

#include "data/GameSession.h"
#include "fight/FightDirector.h"
#include "fight/RoundClock.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace rb {
class Button;
class Canvas;
class GameObject;
class Image;
class Text;
}  // namespace rb
class EngineFightServices;
struct ResultPanel;
class FightServices;
class PlayerScript;

class ControllerScript : public rb::Component, public FightDirector {
public:
    rb::GameObject* player1 = nullptr;
    rb::GameObject* player2 = nullptr;
    rb::GameObject* currentlevel = nullptr;
    rb::Prefab dhamaka;
    rb::Prefab spell;
    rb::Image* player1ScoreBar = nullptr;
    rb::Image* player2ScoreBar = nullptr;
    rb::Image* player1Confidence = nullptr;
    rb::Image* player2Confidence = nullptr;
    rb::Button* spellButton = nullptr;
    rb::Canvas* mainCanvas = nullptr;
    rb::Canvas* gameOverCanvas = nullptr;
    rb::Canvas* controllsCanvas = nullptr;
    rb::Canvas* pauseCanvas = nullptr;
    rb::Text* scoreText = nullptr;
    rb::Text* gameoverTitleText = nullptr;
    rb::Text* pointLineText = nullptr;  // where the bout's point went (fight::pointLine)
    rb::Text* roundClockText = nullptr;  // the round clock's seconds, at the harder computers
    rb::Image* star1 = nullptr;
    rb::Image* star2 = nullptr;
    rb::Image* star3 = nullptr;
    rb::Image* starbg1 = nullptr;
    rb::Image* starbg2 = nullptr;
    rb::Image* starbg3 = nullptr;
    rb::Image* skull = nullptr;
    float timeSinceFightStart = 0;  // level time at which the opening taunt ended
    float maxPlayerX = 7.0f;
    float minPlayerX = -7.0f;

    explicit ControllerScript(GameSession& session);
    ~ControllerScript() override;
    void awake() override;
    void start() override;
    void update() override;

    // What the fighters ask of the director.
    const rb::GameObject* playerOne() const override { return player1; }
    float getPlayerDistance() const override;
    float arenaMinX() const override { return minPlayerX; }
    float arenaMaxX() const override { return maxPlayerX; }
    rb::GameObject* castSpell(const rb::Vec3& location, bool facingRight) override;
    void explode(const rb::Vec3& location) override;
    void bounceApart() override {}
    void fightBegins(float now) override;

    void fireSpell();
    void bounceApart(float f, float g);
    static rb::GameObject* FindDeepChild(rb::GameObject& aParent, const std::string& aName);

    void gameOver() override;
    void pauseGame();
    void unPauseGame();
    void submitScore();
    void goHome();
    void restartFight();
    void share();

    PlayerScript& fighter1() const;
    PlayerScript& fighter2() const;
    bool reportStarted() const { return hasSubmittedScoreAlready; }
    // The fight has ended: the result shows.
    bool fightOver() const { return fightEnded; }
    // A fighter is down or has won (or the fight has ended).
    bool boutDecided() const;
    // The round clock, at Tough and Champion (none at Classic), and whether it decided the bout.
    const RoundClock* roundClock() const { return clock_ ? &*clock_ : nullptr; }
    bool endedByClock() const { return endedByClock_; }

    // The game's session, and the outside services in use: those installed in the session, else
    // the engine's own.
    GameSession& session() const { return session_; }
    FightServices& services();

private:
    // The bout's replay on its way to the web service: the page that plays it once the service has
    // it. Shared with the upload's answer, which may come after the arena has gone.
    struct ReplayLink {
        enum class State { none, sending, ready, refused };
        State state = State::none;
        std::optional<std::string> page;  // "/r/ID"
    };

    void RequestInterstitial();
    rb::Task submitter();
    rb::Task replayUploader();
    void registerButtonMethods();
    void copyFighters();
    void separate();
    void faceEachOther();
    void fillBars();
    void offerSpell();
    void showSpellButton(bool on);
    ResultPanel resultPanel() const;
    std::string pointLine(bool won) const;
    void leaveFor(const char* sceneName);
    void runClock();
    void showClock();
    void timeUp();
    static void flip(rb::GameObject& fighter);

    bool hasSubmittedScoreAlready = false;
    std::string statenametoupload;
    std::string whowontoupload;
    bool fightEnded = false;  // a fight ends once: a second end in the same fight is ignored
    std::optional<RoundClock> clock_;
    bool endedByClock_ = false;
    std::shared_ptr<ReplayLink> replayLink_ = std::make_shared<ReplayLink>();
    std::unique_ptr<EngineFightServices> engineServices_;
    GameSession& session_;  // outlives the arena
};
