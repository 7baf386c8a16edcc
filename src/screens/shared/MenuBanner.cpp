/*
 * Manages the one banner held in the session's slot.
 */
#include "screens/shared/MenuBanner.h"

#include "data/GameSession.h"
#include "platform/services/BannerView.h"

namespace menus {

void dropBanner(const GameSession& session) {
    if (!session.bannerView) return;
    session.bannerView->hide();
    session.bannerView->destroy();
}

void requestBanner(GameSession& session) {
    // The old banner must go first: once the slot is overwritten, this code has no pointer left to
    // hide or destroy it with.
    dropBanner(session);
    session.bannerView =
        std::make_shared<rb::BannerView>(session.adsAndroidBannerId, rb::AdSize::SmartBanner, rb::AdPosition::Bottom);
    session.bannerView->loadAd(rb::AdRequest{});
}

}  // namespace menus
