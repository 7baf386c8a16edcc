/*
 * Decides which map names appear and how much room each takes, as plain functions without state.
 */
#include "screens/map/StateLabelLayout.h"

namespace menus {
namespace {

// Between the zoomed-out height 7.7 and the zoomed-in height 3.0 of the map camera.
constexpr float kTitleBelowHeight = 5.0f;
constexpr float kGlyphWidthPerSize = 0.55f;  // average advance of the body face, per pixel of size
constexpr float kLinePerSize = 1.1f;
constexpr float kPaddingPixels = 2.0f;       // keeps neighbouring names from touching

// Comparisons are strict, so boxes that merely share an edge don't overlap.
bool overlaps(const rb::Rect& a, const rb::Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

bool onScreen(const rb::Rect& r, rb::Vec2 screen) {
    return r.min.x >= 0 && r.min.y >= 0 && r.max.x <= screen.x && r.max.y <= screen.y;
}

}  // namespace

LabelForm labelFormAt(float cameraHeight) {
    return cameraHeight < kTitleBelowHeight ? LabelForm::Title : LabelForm::Short;
}

rb::Rect labelBox(rb::Vec2 centre, const std::string& text, float fontSize) {
    // For "OH" at 20 pixels the box is 2 * 20 * 0.55 + 4 = 26 wide and 22 high.
    const rb::Vec2 half{(static_cast<float>(text.size()) * fontSize * kGlyphWidthPerSize) * 0.5f + kPaddingPixels,
                        fontSize * kLinePerSize * 0.5f};
    return {centre - half, centre + half};
}

// One greedy pass: a label that fits reserves its box against those after it, while a rejected one
// reserves nothing and may leave room for a less important neighbour. The flags keep the input's
// order.
std::vector<bool> placeLabels(const std::vector<LabelCandidate>& byPriority, rb::Vec2 screen,
                              const std::vector<rb::Rect>& covered) {
    std::vector<bool> shown(byPriority.size(), false);
    std::vector<rb::Rect> taken = covered;
    for (std::size_t i = 0; i < byPriority.size(); ++i) {
        const LabelCandidate& c = byPriority[i];
        if (!c.inFront || !onScreen(c.box, screen)) continue;
        bool clear = true;
        for (const rb::Rect& t : taken) clear = clear && !overlaps(c.box, t);
        if (!clear) continue;
        shown[i] = true;
        taken.push_back(c.box);
    }
    return shown;
}

}  // namespace menus
