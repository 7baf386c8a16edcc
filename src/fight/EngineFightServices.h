#pragma once
// The fight's services on the engine's own: house interstitials and banners, the analytics log,
// the Java bridge's share intent and notices, the outbox of reports and uploads (or the bare HTTP
// client without one), the bout's replay and the device's identifier. These are the services in use unless a test installs others. The ad
// slots are the session's, which outlives them.
#include "fight/FightServices.h"

class GameSession;
namespace rb {
class Engine;
}

class EngineFightServices : public FightServices {
public:
    EngineFightServices(rb::Engine& engine, GameSession& session) : engine_(engine), session_(session) {}

    void requestInterstitial(const std::string& adUnit) override;
    void showInterstitialIfLoaded() override;
    void hideBanner() override;
    void setCurrentScreen(const std::string& screenName, const std::string& screenClass) override;
    void startShare(const ShareIntent& intent) override;
    std::unique_ptr<FightHttpReply> sendReport(const std::string& url) override;
    std::string webServiceBaseUrl() const override;
    std::string deviceUniqueIdentifier() const override;
    std::optional<std::string> finishedReplay() const override;
    void sendReplay(const std::string& url, std::string file, ReplayAnswered answered) override;
    void notify(const std::string& text) override;

private:
    rb::Engine& engine_;
    GameSession& session_;
};
