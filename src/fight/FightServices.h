#pragma once
// The outside services the fight director uses: the interstitial advertisement, the banner slot,
// analytics, the share sheet, the win report's sending, the bout's replay and its upload, and the
// player's notices. The desktop and phone builds install
// theirs into the game's session (GameSession::fightServices; EngineFightServices by default);
// the null services below show and send nothing, a request finishing at once with a transport
// error. Installed services outlive the session's fights.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Task.h"

// One GET request in flight; the director's task waits on it.
class FightHttpReply : public rb::Awaitable {
public:
    virtual bool failed() const = 0;        // transport failure: no connection, no answer
    virtual std::string error() const = 0;  // why it failed
    virtual std::string body() const = 0;   // the reply, whatever the status
};

// A plain-text send intent for the share sheet.
struct ShareIntent {
    std::string type;     // "text/plain"
    std::string subject;  // the extra under the subject key
    std::string text;     // the extra under the text key
};

class FightServices {
public:
    virtual ~FightServices() = default;

    // Creates an interstitial for `adUnit`, keeps it in the interstitial slot and starts loading it.
    virtual void requestInterstitial(const std::string& adUnit) = 0;
    // Shows the interstitial in the slot if it has finished loading.
    virtual void showInterstitialIfLoaded() = 0;
    // Hides and destroys the banner in the banner slot, if any (the slot keeps its reference).
    virtual void hideBanner() = 0;
    virtual void setCurrentScreen(const std::string& screenName, const std::string& screenClass) = 0;
    // Starts the share sheet with the intent, without a chooser.
    virtual void startShare(const ShareIntent& intent) = 0;
    // Sends the win report (a GET of `url`); the reply is its first attempt. The engine's services
    // keep the report and send it again until the web service has it.
    virtual std::unique_ptr<FightHttpReply> sendReport(const std::string& url) = 0;
    // The web service's scheme and host, and the device's unique identifier.
    virtual std::string webServiceBaseUrl() const = 0;
    virtual std::string deviceUniqueIdentifier() const = 0;
    // The replay file of this arena's bout once it has finished, when the player's input fought it.
    virtual std::optional<std::string> finishedReplay() const = 0;
    // Uploads a bout's replay (a POST of the file to `url`); `answered` hears the service's final
    // answer (its HTTP status and body), whichever attempt brought it. The engine's services keep
    // the upload and send it again until the web service has answered it.
    using ReplayAnswered = std::function<void(long status, const std::string& body)>;
    virtual void sendReplay(const std::string& url, std::string file, ReplayAnswered answered) = 0;
    // A short line for the player, shown for a moment over the screen.
    virtual void notify(const std::string& text) = 0;
};

class NullFightServices : public FightServices {
public:
    void requestInterstitial(const std::string&) override {}
    void showInterstitialIfLoaded() override {}
    void hideBanner() override {}
    void setCurrentScreen(const std::string&, const std::string&) override {}
    void startShare(const ShareIntent& intent) override;
    std::unique_ptr<FightHttpReply> sendReport(const std::string& url) override;
    std::string webServiceBaseUrl() const override;
    std::string deviceUniqueIdentifier() const override { return {}; }
    std::optional<std::string> finishedReplay() const override { return std::nullopt; }
    void sendReplay(const std::string&, std::string, ReplayAnswered) override {}
    void notify(const std::string& text) override;
};
