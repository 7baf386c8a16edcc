#pragma once
// The data holder: as a scene component of "mainMenu", the start-up that fills the game's session
// (state table, stored counters, roster), registers a new player, saves, and asks the web service
// for the standings; it also carries the candidates' object templates. The game-wide data itself
// lives in the session (GameSession), which outlives every scene.
#include <vector>

#include "data/GameSession.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class ConstantsScript : public rb::Component {
public:
    explicit ConstantsScript(GameSession& session) : session_(session) {}

    // Scene data: the four candidates' object templates in roster order.
    std::vector<rb::Prefab> characterPrefabArray;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // Web-service requests, each a deferred task of this data holder.
    void registerUser();
    rb::Task registerer();
    void uploadPushNotificationToken();
    rb::Task uploadPushToken();
    void refreshOnlineStates();
    rb::Task refresher();

    GameSession& session() const { return session_; }

private:
    GameSession& session_;
};
