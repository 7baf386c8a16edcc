/*
 * Models an ad by flags and a clock: loading only sets a ready time, which isLoaded() compares
 * with the present.
 */
#include "platform/services/InterstitialAd.h"

namespace rb {

InterstitialAd::InterstitialAd(std::string adUnitId) : adUnitId_(std::move(adUnitId)), ads_(ads()) {
    if (ads_) ads_->add(*this);
}

InterstitialAd::~InterstitialAd() {
    if (ads_) ads_->remove(*this);
}

void InterstitialAd::loadAd(const AdRequest&) {
    if (destroyed_) return;
    loading_ = true;
    loadedAt_ = adClock() + Ads::kLoadSeconds;
}

bool InterstitialAd::isLoaded() const { return loading_ && !destroyed_ && !shown_ && adClock() >= loadedAt_; }

void InterstitialAd::show() {
    if (!isLoaded()) return;
    shown_ = true;
    showing_ = true;
}

void InterstitialAd::destroy() {
    destroyed_ = true;
    showing_ = false;
    if (ads_) ads_->remove(*this);
    // Cleared so that the destructor does not remove the ad a second time.
    ads_ = nullptr;
}

}  // namespace rb
