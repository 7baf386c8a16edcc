#pragma once
// The banner advertisement slot at the bottom of the screen, as the renderer sees it. The ads
// service sets what the slot shows; the renderer draws it over every canvas. Nothing shown by
// default. One slot per thread, as there is one engine per thread.
#include <string>

namespace rb {

struct BannerContent {
    std::string headline;      // house banner text
    std::string callToAction;  // text of its button, may be empty
};

class BannerSlot {
public:
    static void show(BannerContent content);
    static void hide();
    static bool shown();
    static const BannerContent& content();
    // Height of the slot in pixels for a screen this many pixels high (smart banner sizes).
    static float heightFor(float screenHeight, float pixelsPerPoint);
};

}  // namespace rb
