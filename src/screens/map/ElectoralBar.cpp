#include "screens/map/ElectoralBar.h"

#include <string>

#include "screens/map/ElectoralBarScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Widgets.h"
#include "screens/shared/MenuUi.h"

namespace {

// The party plates reach 430 reference pixels in from either side; the bar keeps this far from
// them and sits above the title's line.
constexpr float kInsetFromSides = 442;
constexpr float kTopMargin = 4;
constexpr float kPlateHeight = 28;
constexpr float kPlateCorner = 14;
constexpr float kEndPadding = 6;   // between the plate's ends and the numbers
constexpr float kNumberWidth = 46;
constexpr float kTrackInset = kEndPadding + kNumberWidth + 4;
constexpr float kTrackHeight = 16;
constexpr float kTrackCorner = 4;
constexpr float kNumberSize = 22;
constexpr float kLabelSize = 16;
constexpr float kMarkWidth = 2;
constexpr float kChannel = 1.0f / 255.0f;
const rb::Color kPlate{0.12f, 0.14f, 0.22f, 0.88f};
const rb::Color kUndecided{0.34f, 0.37f, 0.46f, 1};
// The map's party colours at the middle of the shades MapScript paints the states in (their
// strongest channel between 0.8 and 1); at 0.9 opaque a rounded fill casts no shadow.
const rb::Color kRepublicanFill{0.9f, 58 * kChannel, 52 * kChannel, 0.9f};
const rb::Color kDemocraticFill{65 * kChannel, 30 * kChannel, 0.9f, 0.9f};
// The numbers in lighter shades of the same, to read on the dark plate.
const rb::Color kRepublicanNumber{1, 0.62f, 0.58f, 1};
const rb::Color kDemocraticNumber{0.72f, 0.68f, 1, 1};
const rb::Color kMark{1, 1, 1, 1};

void stretch(rb::RectTransform& r, rb::Vec2 anchorMin, rb::Vec2 anchorMax, rb::Vec2 sizeDelta, rb::Vec2 position = {0, 0}) {
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.sizeDelta = sizeDelta;
    r.anchoredPosition = position;
}

rb::RectTransform& fill(rb::Scene& s, rb::GameObject& track, const std::string& name, rb::Color colour) {
    rb::GameObject& o = menuui::panel(s, track, name, {}, colour);
    o.getComponent<rb::Image>()->cornerRadius = kTrackCorner;
    auto& r = *o.getComponent<rb::RectTransform>();
    stretch(r, {0, 0}, {1, 1}, {0, 0});
    return r;
}

rb::Text& number(rb::Scene& s, rb::GameObject& plate, const std::string& name, float anchorX, float x, rb::Color colour) {
    rb::Text& t = menuui::text(s, plate, name, {{anchorX, 0.5f}, {x, 0}, {kNumberWidth, kPlateHeight}}, "0", kNumberSize);
    t.title = true;
    t.color = colour;
    return t;
}

}  // namespace

ElectoralBarScript& addElectoralBar(rb::Scene& s, rb::GameObject& canvas, GameSession& session) {
    rb::GameObject& plate = menuui::panel(s, canvas, "ElectoralBar", {}, kPlate);
    plate.addComponent<rb::KeepClear>();  // notices stay off it
    plate.getComponent<rb::Image>()->cornerRadius = kPlateCorner;
    stretch(*plate.getComponent<rb::RectTransform>(), {0, 1}, {1, 1}, {-2 * kInsetFromSides, kPlateHeight},
            {0, -kTopMargin - kPlateHeight / 2});
    rb::GameObject& track = menuui::panel(s, plate, "ElectoralTrack", {}, kUndecided);
    track.getComponent<rb::Image>()->cornerRadius = kTrackCorner;
    stretch(*track.getComponent<rb::RectTransform>(), {0, 0.5f}, {1, 0.5f}, {-2 * kTrackInset, kTrackHeight});

    auto& script = s.createObject("ElectoralCollege").addComponent<ElectoralBarScript>(session);
    script.bar = &plate;
    script.republicanFill = &fill(s, track, "ElectoralRepublican", kRepublicanFill);
    script.democraticFill = &fill(s, track, "ElectoralDemocratic", kDemocraticFill);
    script.republicanFill->anchorMax.x = 0;
    script.democraticFill->anchorMin.x = 1;
    // The mark: notches above and below the middle of the track, the label between them.
    constexpr float kNotch = (kPlateHeight - kTrackHeight) / 2;
    for (const float side : {1.0f, -1.0f})
        menuui::panel(s, plate, side > 0 ? "ElectoralMarkTop" : "ElectoralMarkBottom",
                      {{0.5f, 0.5f}, {0, side * (kTrackHeight + kNotch) / 2}, {kMarkWidth, kNotch}}, kMark);
    script.majority = &menuui::text(s, plate, "ElectoralMajority", {{0.5f, 0.5f}, {0, 0}, {120, kTrackHeight}}, "",
                                    kLabelSize);
    script.majority->title = true;
    script.majority->color = kMark;
    constexpr float kNumberX = kEndPadding + kNumberWidth / 2;
    script.republicanVotes = &number(s, plate, "ElectoralRepublicanVotes", 0, kNumberX, kRepublicanNumber);
    script.democraticVotes = &number(s, plate, "ElectoralDemocraticVotes", 1, -kNumberX, kDemocraticNumber);
    return script;
}
