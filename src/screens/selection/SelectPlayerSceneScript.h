#pragma once
// The fighter selection (scene "charSelect"). The first candidate picked is the player's own
// fighter, the second the computer's opponent; each pick puts the candidate's model on the stage
// where it slowly turns and writes the choice into the match context. Once both are chosen the
// play button leads into the arena, and the key focus moves to it; the back button returns to the
// map. The screen remembers the last match (in the settings): the key focus starts on the
// candidate picked first last time, moves to the one picked second after the first pick, and the
// state of the bout is kept when play is pressed, for the map's focus to start on next time.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Widgets.h"

class GameSession;

class SelectPlayerSceneScript : public rb::Component {
public:
    explicit SelectPlayerSceneScript(GameSession& session) : session_(session) {}

    static constexpr std::int32_t MENU_STATE_SELECTING_PLAYER1 = 0;
    static constexpr std::int32_t MENU_STATE_SELECTING_PLAYER2 = 1;
    static constexpr std::int32_t MENU_STATE_READY = 2;

    static constexpr float kPickDelay = 0.1f;       // seconds from a tap to its pick step
    static constexpr float kLeaveDelay = 0.5f;      // seconds from play to the arena
    static constexpr float kTurnDegreesPerSecond = 10.0f;
    static constexpr rb::Vec3 kOwnFighterSpot{-1.37f, 0, -8};
    static constexpr rb::Vec3 kOpponentSpot{1.37f, 0, -8};
    static constexpr float kOwnFighterTurn = 90.0f;   // degrees about its vertical axis
    static constexpr float kOpponentTurn = -135.0f;

    std::int32_t menustate = MENU_STATE_SELECTING_PLAYER1;
    rb::GameObject* whoplays = nullptr;
    rb::GameObject* title = nullptr;
    rb::GameObject* questionmark1 = nullptr;
    rb::GameObject* questionmark2 = nullptr;
    rb::GameObject* playbutton = nullptr;
    rb::GameObject* loadingScreen = nullptr;
    rb::GameObject* confettee1 = nullptr;   // scene data
    rb::GameObject* confettee2 = nullptr;   // scene data
    rb::GameObject* player1 = nullptr;      // own fighter's model on the stage
    rb::GameObject* player2 = nullptr;      // opponent's model on the stage
    rb::Text* lblState = nullptr;           // scene data
    rb::GameObject* soundObject = nullptr;  // scene data
    std::vector<rb::AudioSource*> sounds;   // 0 menu music, 1 button
    rb::Text* difficultyLabel = nullptr;    // scene data: the computer's difficulty, on its button
    // Scene data, by roster entry: the mark on the candidate's button that shows, from the first
    // pick on, which candidate is the player's own.
    std::vector<rb::GameObject*> firstPickMarks;

    void awake() override;
    void start() override;
    void update() override;

    void selectVorhaus();
    void selectMarisol();
    void selectOsgood();
    void selectDunmere();
    void delayedVorhaus1();
    void delayedVorhaus2();
    void delayedMarisol1();
    void delayedMarisol2();
    void delayedOsgood1();
    void delayedOsgood2();
    void delayedDunmere1();
    void delayedDunmere2();
    void letsPlay();
    void back();
    // The computer's difficulty button: the next one, kept in the settings.
    void nextDifficulty();

private:
    // One candidate button: schedules the pick step that the menu state calls for.
    void select(std::string_view firstPick, std::string_view secondPick);
    // Moves the key focus to the play button when it first shows.
    void offerPlay();
    // Moves the key focus to the candidate button of the model named `prefab`, if there is one.
    void focusCandidate(const std::string& prefab) const;
    // Keeps a part of the last match in the settings.
    void remember(std::string rb::Settings::*field, std::string value) const;
    void pickOwnFighter(std::size_t rosterIndex, std::string_view candidate);
    void pickOpponent(std::size_t rosterIndex, std::string_view candidate, std::string_view timingLabel);
    // The candidate's model copied onto the stage, scaled 1 and turned about its vertical axis.
    rb::GameObject* placeModel(std::size_t rosterIndex, const rb::Vec3& spot, float turnDegrees);
    rb::GameObject* findAndStore(std::string_view name) const;
    void setTextOf(rb::GameObject* object, std::string text) const;
    void removeObject(std::string_view name) const;
    static void show(rb::GameObject* object, bool shown);
    rb::Task loadArenaLater();

    bool playOffered_ = false;
    GameSession& session_;  // outlives the scene
};
