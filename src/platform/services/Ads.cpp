#include "platform/services/Ads.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/services/BannerView.h"
#include "platform/services/InterstitialAd.h"

namespace rb {
namespace {
constexpr float kBannerHeightPixels = 90;  // the house banner's height at the reference 720 rows
constexpr float kReferenceHeight = 720;
}  // namespace

Ads::~Ads() {
    for (BannerView* b : banners_) b->ads_ = nullptr;
    for (InterstitialAd* i : interstitials_) i->ads_ = nullptr;
}

void Ads::initialize(std::string_view appId) {
    appId_ = std::string(appId);
    log("Ads initialised for " + appId_);
}

std::vector<const BannerView*> Ads::visibleBanners() const {
    std::vector<const BannerView*> out;
    for (const BannerView* b : banners_)
        if (b->isVisible() && b->isLoaded()) out.push_back(b);
    return out;
}

const InterstitialAd* Ads::shownInterstitial() const {
    for (const InterstitialAd* i : interstitials_)
        if (i->isShowing()) return i;
    return nullptr;
}

Rect Ads::bannerRect(const BannerView& banner, Vec2 screen) const {
    const float h = kBannerHeightPixels * screen.y / kReferenceHeight;
    if (banner.position() == AdPosition::Top) return {{0, screen.y - h}, {screen.x, screen.y}};
    return {{0, 0}, {screen.x, h}};
}

Rect Ads::closeButtonRect(Vec2 screen) const {
    return {{screen.x - kCloseButtonPixels, screen.y - kCloseButtonPixels}, {screen.x, screen.y}};
}

void Ads::routeInput(Scene&) {
    const InterstitialAd* shown = shownInterstitial();
    if (!shown) return;
    const Input& in = engine().input();
    const bool pressedClose =
        in.getMouseButtonDown(0) && closeButtonRect(engine().screenSize()).contains(in.mousePosition());
    if (pressedClose || in.getKeyDown(Key::Escape)) const_cast<InterstitialAd*>(shown)->close();
}

void Ads::remove(const BannerView& b) { std::erase(banners_, &b); }
void Ads::remove(const InterstitialAd& i) { std::erase(interstitials_, &i); }

Ads* ads() { return hasEngine() ? engine().system<Ads>() : nullptr; }
double adClock() { return hasEngine() ? engine().time().realTime : 0.0; }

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
    ads_ = nullptr;
}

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
    ads_ = nullptr;
}

}  // namespace rb
