#pragma once
// A house interstitial: created for an ad unit, loaded (ready about half a second later), then
// shown full-screen until the player presses its close button, which returns to the game. One
// interstitial shows once.
#include <string>

#include "platform/services/Ads.h"

namespace rb {

class InterstitialAd {
public:
    explicit InterstitialAd(std::string adUnitId);
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    void loadAd(const AdRequest& request);
    bool isLoaded() const;
    // Shows it when loaded and not shown before; otherwise nothing happens.
    void show();
    void close() { showing_ = false; }
    void destroy();

    bool isShowing() const { return showing_; }
    const std::string& adUnitId() const { return adUnitId_; }

private:
    friend class Ads;
    std::string adUnitId_;
    Ads* ads_ = nullptr;
    bool loading_ = false;
    bool showing_ = false;
    bool shown_ = false;
    bool destroyed_ = false;
    double loadedAt_ = 0;
};

}  // namespace rb
