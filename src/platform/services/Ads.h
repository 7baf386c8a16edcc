#pragma once
// House advertisements: the game's own banners and interstitials, drawn by the renderer from the
// state exposed here. Nothing leaves the machine. Banners and interstitials register with the
// running engine's Ads system so that the renderer can find what to draw and the close button
// of an interstitial can be pressed.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/Widgets.h"

namespace rb {

class BannerView;
class InterstitialAd;

enum class AdSize { SmartBanner };        // full screen width, the height the ad network picks
enum class AdPosition { Top, Bottom };

// What a load asks for; the house ads need nothing from it.
struct AdRequest {};

class Ads : public EngineSystem {
public:
    // Seconds of real time a house ad takes to "load".
    static constexpr double kLoadSeconds = 0.5;
    // The close button of a shown interstitial: a square in the top-right corner of the screen's
    // safe area (clear of rounded corners and notches), a finger's size, in points.
    static constexpr float kCloseButtonPoints = 48;
    static constexpr float kCloseButtonMarginPoints = 8;

    ~Ads() override;

    void initialize(std::string_view appId);
    bool initialized() const { return !appId_.empty(); }
    const std::string& appId() const { return appId_; }

    // What the renderer draws: the visible, loaded banners and the interstitial being shown.
    std::vector<const BannerView*> visibleBanners() const;
    const InterstitialAd* shownInterstitial() const;
    // Screen rectangle of a banner and of the interstitial's close button.
    Rect bannerRect(const BannerView& banner, Vec2 screen) const;
    Rect closeButtonRect(Vec2 screen) const;

    // A press on the close button (or Escape) closes a shown interstitial.
    void routeInput(Scene&) override;
    // A shown interstitial covers the whole screen, a shown banner its strip: every press there
    // belongs to the ad.
    bool coversPoint(Vec2 screenPoint) const override;
    // A full-screen advertisement, and the frame that closed it, take the keys and pads.
    bool takesKeys() const override { return shownInterstitial() || closedThisFrame(); }
    // True on the frame an interstitial was closed: that press belongs to the ad, not the screen.
    bool closedThisFrame() const { return closedFrame_ == engine().time().frameCount; }

    // Used by BannerView and InterstitialAd.
    void add(BannerView& b) { banners_.push_back(&b); }
    void add(InterstitialAd& i) { interstitials_.push_back(&i); }
    void remove(const BannerView& b);
    void remove(const InterstitialAd& i);

private:
    std::string appId_;
    std::vector<BannerView*> banners_;
    std::vector<InterstitialAd*> interstitials_;
    long closedFrame_ = -1;
};

// The running engine's ads (null when none was added).
Ads* ads();
// Real seconds since the engine started (0 without an engine).
double adClock();

}  // namespace rb
