/*
 * Finds room for a badge among the interface's controls. One half gathers the rectangles to avoid
 * from the scene; the other builds a list of candidate places in order of preference and lets
 * firstClear choose. As firstClear falls back to the first candidate when all are taken, a caller
 * that must know whether the place is really clear has to test the result again, as edgeNoticeRect
 * does.
 */
#include "platform/ui/ClearSpot.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace rb {
namespace {

constexpr float kEdgeMargin = 6;                          // points from the screen's edge
constexpr float kFpsWidth = 90, kFpsHeight = 22;          // points
constexpr float kNoticeHeight = 22;                       // points

// Much like isInteractive, but without the look at Button::interactable, so a greyed button still
// keeps its place. A disabled canvas at any level above hides the control.
bool shown(const Component& c) {
    if (!c.isActiveAndEnabled()) return false;
    if (auto* img = c.gameObject().getComponent<Image>(); img && !img->enabled()) return false;
    for (const GameObject* o = &c.gameObject(); o; o = o->parent())
        if (auto* cv = o->getComponent<Canvas>(); cv && !cv->enabled()) return false;
    return true;
}

template <class Control>
void addShown(GameObject& o, Vec2 screen, std::vector<Rect>& out) {
    const auto* c = o.getComponent<Control>();
    const auto* rt = o.getComponent<RectTransform>();
    if (!c || !rt || !shown(*c)) return;
    const Rect r = rt->screenRect(screen);
    // A full-screen cover left in the list would overlap every candidate place and make the search
    // pointless.
    if (!coversScreen(r, screen)) out.push_back(r);
}

}  // namespace

bool coversScreen(const Rect& r, Vec2 screen) {
    return r.min.x <= 0 && r.min.y <= 0 && r.max.x >= screen.x && r.max.y >= screen.y;
}

std::vector<Rect> controlRects(const Scene& scene, Vec2 screen) {
    std::vector<Rect> out;
    scene.forEachObject([&](GameObject& o) {
        addShown<Button>(o, screen, out);
        addShown<HoldButton>(o, screen, out);
        addShown<Joystick>(o, screen, out);
    });
    return out;
}

std::vector<Rect> keptClearRects(const Scene& scene, Vec2 screen) {
    std::vector<Rect> out = controlRects(scene, screen);
    scene.forEachObject([&](GameObject& o) {
        const auto* rt = o.getComponent<RectTransform>();
        // The parent's state is tested, not the element's own, so its place stays reserved while
        // it is itself switched off under a shown parent.
        if (!rt || !o.getComponent<KeepClear>() || (o.parent() && !o.parent()->activeInHierarchy())) return;
        out.push_back(rt->screenRect(screen));
    });
    return out;
}

bool overlaps(const Rect& a, const Rect& b) {
    // Strict comparisons: a box ending at x = 100 does not overlap one that starts at 100.
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

Rect firstClear(const std::vector<Rect>& places, const std::vector<Rect>& avoid) {
    for (const Rect& p : places)
        if (std::none_of(avoid.begin(), avoid.end(), [&](const Rect& a) { return overlaps(p, a); })) return p;
    return places.empty() ? Rect{} : places.front();
}

Rect fpsCounterRect(Vec2 screen, float ppp, const std::vector<Rect>& avoid) {
    const float m = kEdgeMargin * ppp, w = kFpsWidth * ppp, h = kFpsHeight * ppp;
    // y grows upwards here, so the top row has the larger y.
    const float left = m, right = screen.x - m - w, top = screen.y - m - h, bottom = m;
    const auto box = [&](float x, float y) { return Rect{{x, y}, {x + w, y + h}}; };
    return firstClear({box(left, top), box(right, top), box(left, bottom), box(right, bottom)}, avoid);
}

Rect noticeRect(Vec2 screen, float ppp, Vec2 size, const std::vector<Rect>& avoid) {
    const float m = kEdgeMargin * ppp;
    const float w = std::min(size.x, screen.x - 2 * m), h = size.y;
    // Along a row: the centre first, then ever further out to both sides, to either edge.
    std::vector<float> xs{(screen.x - w) * 0.5f};
    // At least the margin, so that the loop below still advances for a very narrow notice.
    const float stepX = std::max(w * 0.25f, m);
    // The limit runs one step past the edge so that the clamped last pair touches both margins.
    // With a screen 400 wide, margin 6 and width 100, the centre is 150 and the step 25: the limit
    // is 169, the last offset 150, and the pair lands at 6 and 294.
    for (float off = stepX; off <= (screen.x - w) * 0.5f - m + stepX; off += stepX) {
        xs.push_back(std::max(m, (screen.x - w) * 0.5f - off));
        xs.push_back(std::min(screen.x - m - w, (screen.x - w) * 0.5f + off));
    }
    std::vector<Rect> places;
    const float stepY = h * 0.5f;
    // Rows close in from both edges until they would pass each other. With height 100, margin 6
    // and h 20, `in` takes 0, 10, 20 and 30. The height must be above zero, as the step is half of
    // it. A screen too low for the first row leaves no places, and the result is an empty Rect.
    for (float in = 0; m + in + h <= screen.y - m - in; in += stepY)
        for (const float y : {screen.y - m - h - in, m + in})
            for (const float x : xs) places.push_back({{x, y}, {x + w, y + h}});
    return firstClear(places, avoid);
}

Rect edgeNoticeRect(Vec2 screen, float ppp, float width, const std::vector<Rect>& avoid) {
    // Where no place is clear at its width, a shorter line (its text cut to fit) takes one.
    constexpr float kNarrowerShares[] = {1.0f, 0.75f, 0.5f};
    const float h = kNoticeHeight * ppp;
    for (const float share : kNarrowerShares) {
        const Rect r = noticeRect(screen, ppp, {width * share, h}, avoid);
        // noticeRect may have returned its fallback, so the place is checked again before this
        // width is accepted.
        if (std::none_of(avoid.begin(), avoid.end(), [&](const Rect& a) { return overlaps(r, a); })) return r;
    }
    return noticeRect(screen, ppp, {width, h}, avoid);
}

}  // namespace rb
