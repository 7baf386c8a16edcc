#include "data/ConstantsScript.h"

#include "platform/core/BuildSettings.h"
#include "platform/core/Log.h"
#include "platform/services/PrefStore.h"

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
}  // namespace

void ConstantsScript::awake() { me = this; }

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
    }
    saveStuff();
}

void ConstantsScript::update() {}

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
