#include "platform/services/Ads.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/services/BannerView.h"
#include "platform/services/InterstitialAd.h"
#include "platform/ui/UiFocus.h"
#include "platform/ui/Widgets.h"

namespace rb {
namespace {
// The house banner is as tall as 90 rows of the interface's reference frame (1280 x 720, fitted into
// the safe area as the canvases are), so what the screens lay out above that clears it at any shape.
constexpr float kBannerReferenceRows = 90;
constexpr Vec2 kReferenceFrame{1280, 720};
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
    // Across the whole width, from the edge to the safe area and a banner's height into it.
    const Rect safe = hasEngine() ? safeArea(engine(), screen) : Rect{{0, 0}, screen};
    const Vec2 room = safe.size();
    const float h = kBannerReferenceRows * std::min(room.x / kReferenceFrame.x, room.y / kReferenceFrame.y);
    if (banner.position() == AdPosition::Top) return {{0, safe.max.y - h}, {screen.x, screen.y}};
    return {{0, 0}, {screen.x, safe.min.y + h}};
}

Rect Ads::closeButtonRect(Vec2 screen) const {
    // Points on this screen: a capture drawn larger than the window scales them with it.
    const float ppp = hasEngine() ? engine().pixelsPerPoint() * screen.x / std::max(engine().screenSize().x, 1.0f) : 1.0f;
    const Rect safe = hasEngine() ? safeArea(engine(), screen) : Rect{{0, 0}, screen};
    const Vec2 corner = safe.max - Vec2(kCloseButtonMarginPoints * ppp);
    return {corner - Vec2(kCloseButtonPoints * ppp), corner};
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
    // Its close button is the one thing it offers keys and pads: Esc or Back, Enter or south.
    if (!pressedClose && !in.getKeyDown(Key::Escape) && !navSubmitPressed(in)) return;
    shown->close();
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
