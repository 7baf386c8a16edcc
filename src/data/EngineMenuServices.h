#pragma once
// The menus' services on the engine's own: its analytics, house ads and push messaging, each
// looked up in the engine the session was handed to (none of them is required), and the banner
// slot of the session. Made and owned by the session, which outlives the engine's scenes.
#include "data/MenuServices.h"

namespace rb {
class Engine;
}
class GameSession;

class EngineMenuServices : public MenuServices {
public:
    EngineMenuServices(rb::Engine& engine, GameSession& session) : engine_(engine), session_(session) {}

    void setCurrentScreen(std::string_view screenName, std::string_view screenClass) override;
    void logEvent(std::string_view name) override;
    void initializeAds(std::string_view appId) override;
    void requestBanner() override;
    void dropBanner() override;
    bool adTakesKeys() const override;
    rb::PushMessaging* pushMessaging() const override;

private:
    rb::Engine& engine_;
    GameSession& session_;
};
