/*
 * Keeps the menus' banner advertisement in the shared ConstantsScript::bannerView. A request takes
 * the previous banner down first, so that two are not shown on top of each other.
 */
#include "menus/MenuBanner.h"

#include "data/ConstantsScript.h"
#include "platform/services/BannerView.h"

namespace menus {

void dropBanner() {
    if (!ConstantsScript::bannerView) return;
    ConstantsScript::bannerView->hide();
    ConstantsScript::bannerView->destroy();
}

void requestBanner() {
    dropBanner();
    ConstantsScript::bannerView = std::make_shared<rb::BannerView>(ConstantsScript::adsAndroidBannerId,
                                                                   rb::AdSize::SmartBanner, rb::AdPosition::Bottom);
    ConstantsScript::bannerView->loadAd(rb::AdRequest{});
}

}  // namespace menus
