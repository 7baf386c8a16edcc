/*
 * Passes the menus' calls on to whichever engine systems exist and manages the session's single
 * banner. Analytics and ads are looked up at each call, and without them the call does nothing, or
 * answers false for adTakesKeys().
 */
#include "data/EngineMenuServices.h"

#include "data/GameSession.h"
#include "platform/core/Engine.h"
#include "platform/services/Ads.h"
#include "platform/services/Analytics.h"
#include "platform/services/BannerView.h"
#include "platform/services/PushMessaging.h"

void EngineMenuServices::setCurrentScreen(std::string_view screenName, std::string_view screenClass) {
    if (rb::Analytics* a = engine_.system<rb::Analytics>()) a->setCurrentScreen(screenName, screenClass);
}

void EngineMenuServices::logEvent(std::string_view name) {
    if (rb::Analytics* a = engine_.system<rb::Analytics>()) a->logEvent(name);
}

void EngineMenuServices::initializeAds(std::string_view appId) {
    if (rb::Ads* a = engine_.system<rb::Ads>()) a->initialize(appId);
}

void EngineMenuServices::dropBanner() {
    const auto& banner = session_.ads().bannerView;
    if (!banner) return;
    banner->hide();
    banner->destroy();
}

void EngineMenuServices::requestBanner() {
    // The old banner is hidden and destroyed while the slot still points to it; once the slot is
    // overwritten, it could no longer be reached from here.
    dropBanner();
    GameSession::AdSlots& slots = session_.ads();
    slots.bannerView =
        std::make_shared<rb::BannerView>(slots.adsAndroidBannerId, rb::AdSize::SmartBanner, rb::AdPosition::Bottom);
    slots.bannerView->loadAd(rb::AdRequest{});
}

bool EngineMenuServices::adTakesKeys() const {
    const rb::Ads* a = engine_.system<rb::Ads>();
    // The frame in which an ad closes still counts, so a key pressed in that frame is kept from
    // the menus too.
    return a && (a->shownInterstitial() || a->closedThisFrame());
}

rb::PushMessaging* EngineMenuServices::pushMessaging() const { return engine_.system<rb::PushMessaging>(); }
