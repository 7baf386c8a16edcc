#pragma once
// A house banner. Created for an ad unit, size and position; loadAd() makes it ready about half
// a second later; hide() takes it off the screen, show() puts it back, destroy() ends it for
// good. The renderer draws it while it is loaded, visible and not destroyed.
#include <string>

#include "platform/services/Ads.h"

namespace rb {

class BannerView {
public:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    void loadAd(const AdRequest& request);
    void hide() { visible_ = false; }
    void show() { visible_ = true; }
    void destroy();

    bool isLoaded() const;
    bool isVisible() const { return visible_ && !destroyed_; }
    bool isDestroyed() const { return destroyed_; }
    const std::string& adUnitId() const { return adUnitId_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }

private:
    friend class Ads;
    std::string adUnitId_;
    AdSize size_;
    AdPosition position_;
    Ads* ads_ = nullptr;
    bool visible_ = true;
    bool destroyed_ = false;
    bool loading_ = false;
    double loadedAt_ = 0;  // adClock() when the load completes
};

}  // namespace rb
