#pragma once
// The outside services the menu screens use: analytics, the advertising SDK and its banner slot,
// and push messages. The engine's own (EngineMenuServices) are made when the session is handed to
// its engine; tests install others in the session. Installed services outlive the session's scenes.
#include <string_view>

namespace rb {
class PushMessaging;
}

class MenuServices {
public:
    virtual ~MenuServices() = default;

    virtual void setCurrentScreen(std::string_view screenName, std::string_view screenClass) = 0;
    virtual void logEvent(std::string_view name) = 0;
    // Starts the advertising SDK with the app identifier.
    virtual void initializeAds(std::string_view appId) = 0;
    // Hides and destroys the banner in the session's slot, then puts a new smart-size bottom
    // banner for the Android banner unit into the slot and loads it.
    virtual void requestBanner() = 0;
    // Hides and destroys the banner in the slot, if it holds one (the slot keeps its reference).
    virtual void dropBanner() = 0;
    // A full-screen advertisement is shown, or was closed this frame: the keys are its own.
    virtual bool adTakesKeys() const = 0;
    // The push-messaging service, or null where there is none.
    virtual rb::PushMessaging* pushMessaging() const = 0;
};
