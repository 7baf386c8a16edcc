/*
 * Tracks the banners and interstitials that exist, answers which of them show and where, and takes
 * over input while an interstitial is up. Ads register and remove themselves, so the lists hold
 * plain pointers and own nothing. Rectangles are in screen pixels with y growing upwards, which
 * puts the top edge at screen.y.
 */
#include "platform/services/Ads.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/services/BannerView.h"
#include "platform/services/InterstitialAd.h"

namespace rb {
namespace {
constexpr float kBannerHeightPixels = 90;  // the house banner's height at the reference 720 rows
constexpr float kReferenceHeight = 720;
}  // namespace

Ads::~Ads() {
    // A banner can outlive this system. With its back pointer null, its destructor skips remove()
    // instead of calling into a destroyed object.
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
    // The height follows the screen's rows: 90 at 720, so 135 at 1080.
    const float h = kBannerHeightPixels * screen.y / kReferenceHeight;
    if (banner.position() == AdPosition::Top) return {{0, screen.y - h}, {screen.x, screen.y}};
    return {{0, 0}, {screen.x, h}};
}

Rect Ads::closeButtonRect(Vec2 screen) const {
    return {{screen.x - kCloseButtonPixels, screen.y - kCloseButtonPixels}, {screen.x, screen.y}};
}

void Ads::routeInput(Scene& scene) {
    InterstitialAd* shown = nullptr;
    for (InterstitialAd* i : interstitials_)
        if (i->isShowing()) shown = i;
    if (!shown) return;
    Engine& eng = scene.engine();
    const Input& in = eng.input();
    const bool pressedClose =
        in.getMouseButtonDown(0) && closeButtonRect(eng.screenSize()).contains(in.mousePosition());
    if (!pressedClose && !in.getKeyDown(Key::Escape)) return;
    shown->close();
    // Keeping the frame number rather than a flag lets closedThisFrame() turn false by itself when
    // the next frame starts.
    closedFrame_ = eng.time().frameCount;
}

bool Ads::coversPoint(Vec2 point) const {
    if (shownInterstitial()) return true;
    const Vec2 screen = engine().screenSize();
    for (const BannerView* b : visibleBanners())
        if (bannerRect(*b, screen).contains(point)) return true;
    return false;
}

// Erases by address; an ad that is not in the list changes nothing.
void Ads::remove(const BannerView& b) { std::erase(banners_, &b); }
void Ads::remove(const InterstitialAd& i) { std::erase(interstitials_, &i); }

Ads* ads() { return hasEngine() ? engine().system<Ads>() : nullptr; }
// A banner loaded without an engine gets a ready time of 0.5 and stays unloaded while this returns
// 0.
double adClock() { return hasEngine() ? engine().time().realTime : 0.0; }

}  // namespace rb
