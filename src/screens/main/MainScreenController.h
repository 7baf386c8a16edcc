#pragma once
// The main screen of "mainMenu": two candidates facing each other on a turntable the player spins
// with a finger, the menu music, a banner, the push-message subscriptions and the start report;
// its buttons lead to the campaign map, the privacy text and back to the main screen. The quit
// button (and Escape) asks before it ends the game; where the program cannot end itself (the
// browser) there is no quit button and nothing asks.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/services/PushMessaging.h"

class GameSession;

namespace rb {
class AudioSource;
class GameObject;
}  // namespace rb

class MainScreenController : public rb::Component {
public:
    explicit MainScreenController(GameSession& session) : session_(session) {}

    rb::GameObject* player1 = nullptr;      // roster entry 0's model, made when the scene starts
    rb::GameObject* player2 = nullptr;      // roster entry 3's model
    rb::GameObject* soundobject = nullptr;  // scene data: menu music first, button sound second
    rb::GameObject* cube = nullptr;         // scene data: the turntable
    rb::GameObject* quitDialog = nullptr;   // scene data: "Quit Rallybrawl?", hidden at first
    rb::GameObject* quitButton = nullptr;   // scene data: the button that asks

    void awake() override;
    void start() override;
    void update() override;

    void RequestBanner();
    void OnTokenReceived(rb::PushMessaging& sender, const rb::TokenReceivedEventArgs& token);
    void OnMessageReceived(rb::PushMessaging& sender, const rb::MessageReceivedEventArgs& e);
    void gotoMapScreen();
    rb::Task delayedScreenChange();
    void gotoPrivacyPolicy();
    void gotoMainScreen();
    void OnHideGame(bool isGameShown);
    void askToQuit();
    void confirmQuit();
    void cancelQuit();
    void reportAppStarted();
    rb::Task reportAppStartedHit();

private:
    void placeCandidates();
    void startMusic();
    void turnTurntable();

    std::vector<rb::AudioSource*> sounds;
    rb::PushMessaging::Subscription tokenSubscription_;
    rb::PushMessaging::Subscription messageSubscription_;
    GameSession& session_;  // outlives the scene
};
