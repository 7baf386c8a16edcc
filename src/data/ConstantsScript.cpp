#include "data/ConstantsScript.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "data/WebService.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/PrefStore.h"
#include "platform/services/ScreenCapture.h"

std::optional<std::string> ConstantsScript::pushtoken;
std::string ConstantsScript::adsAndroidAppId = rb::settings::kAdsAndroidAppId;
std::string ConstantsScript::adsIosAppId = rb::settings::kAdsIosAppId;
std::string ConstantsScript::adsAndroidBannerId = rb::settings::kAdsAndroidBannerId;
std::string ConstantsScript::adsAndroidInterstitialId = "";
std::string ConstantsScript::adsIosBannerId = rb::settings::kAdsIosBannerId;
std::string ConstantsScript::adsIosInterstitialId = "";
std::vector<std::shared_ptr<Character>> ConstantsScript::availableCharacters;
std::shared_ptr<rb::BannerView> ConstantsScript::bannerView;
std::shared_ptr<rb::InterstitialAd> ConstantsScript::interstitial;
std::shared_ptr<Character> ConstantsScript::selectedPlayer1;
std::shared_ptr<Character> ConstantsScript::selectedPlayer2;
ConstantsScript* ConstantsScript::me = nullptr;
std::array<std::shared_ptr<State>, rbdata::kStateCount> ConstantsScript::states;

namespace {
const char* const kPlayedLastTimeKey = "PlayedLastTime";
const char* const kPlayedLastTimeValue = "Yes we did";

std::string tscoreKey(std::size_t i) { return "state" + std::to_string(i) + "tscore"; }
std::string hscoreKey(std::size_t i) { return "state" + std::to_string(i) + "hscore"; }

constexpr int kScreenshotScale = 3;

// Seconds from 1970-01-01 00:00 to the local date and time now (the local clock reading taken as
// if it were UTC), rounded to the nearest whole second, a half to the even neighbour.
long long localSecondsSince1970() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const double seconds = std::chrono::duration<double>(now.time_since_epoch()).count() + double(local.tm_gmtoff);
    return static_cast<long long>(std::nearbyint(seconds));
}
}  // namespace

void ConstantsScript::awake() {
    me = this;
    registerMethod("registerUser", [this] { registerUser(); });
    registerMethod("uploadPushNotificationToken", [this] { uploadPushNotificationToken(); });
    registerMethod("refreshOnlineStates", [this] { refreshOnlineStates(); });
}

void ConstantsScript::onDestroy() {
    if (me == this) me = nullptr;
}

void ConstantsScript::start() {
    me = this;
    setupStates();
    loadStuff();
    buildRoster();
    rb::PrefStore* store = rb::prefs();
    if (store && store->hasKey(kPlayedLastTimeKey)) {
        rb::log("Not a new player");
    } else {
        rb::log("New player");
        startTask(registerer());
        startTask(uploadPushToken());
    }
    saveStuff();
    startTask(refresher());
}

void ConstantsScript::update() {
    if (!rb::engine().input().getKeyDown(rb::Key::P)) return;
    const std::string n = std::to_string(localSecondsSince1970());
    rb::log("Saving file: Screenshot" + n);
    rb::captureScreenshot("Screenshot" + n + ".jpg", kScreenshotScale);
}

void ConstantsScript::registerUser() { startTask(registerer()); }
rb::Task ConstantsScript::registerer() { return rbdata::reportingRequest(rbdata::registrationUrlNow()); }
void ConstantsScript::uploadPushNotificationToken() { startTask(uploadPushToken()); }
rb::Task ConstantsScript::uploadPushToken() { return rbdata::reportingRequest(rbdata::pushTokenUrlNow()); }
void ConstantsScript::refreshOnlineStates() { startTask(refresher()); }
rb::Task ConstantsScript::refresher() { return rbdata::standingsRequest(); }

void ConstantsScript::setupStates() {
    for (auto& entry : states) entry = std::make_shared<State>();
    for (std::size_t i = 0; i < states.size(); ++i) states[i]->name = std::string(rbdata::kStateNames[i]);
    for (auto& entry : states) entry->republicanCount = 0;
    for (auto& entry : states) entry->democraticCount = 0;
}

void ConstantsScript::buildRoster() {
    availableCharacters = std::vector<std::shared_ptr<Character>>(4);
    availableCharacters[0] = std::make_shared<Character>(0, "Emmerich Vorhaus", "Republican", "Emmerich", false);
    availableCharacters[1] = std::make_shared<Character>(1, "Marisol Pemberly", "Democratic", "Marisol", true);
    availableCharacters[2] = std::make_shared<Character>(2, "Osgood Quillfeather", "Democratic", "Osgood", false);
    availableCharacters[3] = std::make_shared<Character>(3, "Lyle Dunmere", "Democratic", "Dunmere", false);
}

void ConstantsScript::saveStuff() {
    rb::PrefStore* store = rb::prefs();
    if (!store) return;
    store->setString(kPlayedLastTimeKey, kPlayedLastTimeValue);
    for (std::size_t i = 0; i < states.size(); ++i) {
        store->setInt(tscoreKey(i), states[i] ? states[i]->republicanCount : 0);
        store->setInt(hscoreKey(i), states[i] ? states[i]->democraticCount : 0);
    }
    store->setString("pushtoken", pushtoken.value_or(""));
}

void ConstantsScript::loadStuff() {
    rb::PrefStore* store = rb::prefs();
    if (!store) return;
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (!states[i]) continue;
        if (store->hasKey(tscoreKey(i))) states[i]->republicanCount = store->getInt(tscoreKey(i));
        if (store->hasKey(hscoreKey(i))) states[i]->democraticCount = store->getInt(hscoreKey(i));
    }
}

std::shared_ptr<State> ConstantsScript::stateNamed(const std::string& name) {
    for (const auto& s : states)
        if (s && s->name == name) return s;
    return nullptr;
}
