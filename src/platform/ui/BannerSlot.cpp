#include "platform/ui/BannerSlot.h"

namespace rb {
namespace {

// Per thread, like the engine whose renderer draws it: engines on other threads show their own.
thread_local BannerContent gContent;
thread_local bool gShown = false;

constexpr float kShortScreenPoints = 400;  // below this height a banner is 32 points tall
constexpr float kTallScreenPoints = 720;   // from here on it is 90 points
constexpr float kShortBanner = 32, kNormalBanner = 50, kTallBanner = 90;

}  // namespace

void BannerSlot::show(BannerContent content) {
    gContent = std::move(content);
    gShown = true;
}
void BannerSlot::hide() { gShown = false; }
bool BannerSlot::shown() { return gShown; }
const BannerContent& BannerSlot::content() { return gContent; }

float BannerSlot::heightFor(float screenHeight, float pixelsPerPoint) {
    const float points = screenHeight / pixelsPerPoint;
    const float h = points < kShortScreenPoints ? kShortBanner : points < kTallScreenPoints ? kNormalBanner : kTallBanner;
    return h * pixelsPerPoint;
}

}  // namespace rb
