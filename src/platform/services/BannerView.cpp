/*
 * Models loading with a ready time instead of a timer: loadAd() notes when the load will be
 * complete, and isLoaded() compares that with the clock whenever it is asked.
 */
#include "platform/services/BannerView.h"

namespace rb {

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : adUnitId_(std::move(adUnitId)), size_(size), position_(position), ads_(ads()) {
    if (ads_) ads_->add(*this);
}

BannerView::~BannerView() {
    if (ads_) ads_->remove(*this);
}

void BannerView::loadAd(const AdRequest&) {
    if (destroyed_) return;
    loading_ = true;
    loadedAt_ = adClock() + Ads::kLoadSeconds;
}

bool BannerView::isLoaded() const { return loading_ && !destroyed_ && adClock() >= loadedAt_; }

void BannerView::destroy() {
    destroyed_ = true;
    if (ads_) ads_->remove(*this);
    // Keeps the destructor from removing the banner again.
    ads_ = nullptr;
}

}  // namespace rb
