#pragma once
// The data holder: game-wide data that outlives every scene (the roster, the state table, the
// match context, the push token, the ad settings and slots) as class-level fields, and, as a scene
// component, the start-up that fills them, loads and saves the progress and asks the web service
// for the standings.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/Character.h"
#include "data/State.h"
#include "data/StateNames.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace rb {
class BannerView;
class InterstitialAd;
}  // namespace rb

class ConstantsScript : public rb::Component {
public:
    // Scene data: the four candidates' object templates in roster order.
    std::vector<rb::Prefab> characterPrefabArray;

    static std::optional<std::string> pushtoken;
    static std::string adsAndroidAppId;
    static std::string adsIosAppId;
    static std::string adsAndroidBannerId;
    static std::string adsAndroidInterstitialId;
    static std::string adsIosBannerId;
    static std::string adsIosInterstitialId;
    static std::vector<std::shared_ptr<Character>> availableCharacters;
    static std::shared_ptr<rb::BannerView> bannerView;
    static std::shared_ptr<rb::InterstitialAd> interstitial;
    static std::shared_ptr<Character> selectedPlayer1;
    static std::shared_ptr<Character> selectedPlayer2;
    static ConstantsScript* me;
    static std::array<std::shared_ptr<State>, rbdata::kStateCount> states;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    void setupStates();
    // Web-service requests, each a deferred task of this data holder.
    void registerUser();
    rb::Task registerer();
    void uploadPushNotificationToken();
    rb::Task uploadPushToken();
    void refreshOnlineStates();
    rb::Task refresher();

    static void saveStuff();
    static void loadStuff();
    // Builds a new roster of the four candidates.
    static void buildRoster();
    // Entry of the state table named exactly `name`, or null.
    static std::shared_ptr<State> stateNamed(const std::string& name);
};
