/*
 * Draws the interface over what the frame already holds, as a stream of coloured or textured
 * quads. draw() sorts the outermost canvases and walks their object trees, then lays banners, the
 * full-screen advertisement and small notices on top. Shapes end in quad(), which only appends
 * vertices; bindTexture() flushes them when the texture changes and draw() flushes the rest. Call
 * order is therefore stacking order, and a helper must bind its texture before adding quads. The
 * frame's screen size, clock, focused button and statistics are set at the start of draw() for the
 * helpers to read.
 */
#include "platform/render/UiPainter.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <epoxy/gl.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/AssetFiles.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/UiShaders.h"
#include "platform/services/Ads.h"
#include "platform/services/BannerView.h"
#include "platform/services/InterstitialAd.h"
#include "platform/audio/AudioSystem.h"
#include "platform/services/JavaBridge.h"
#include "platform/services/SaveNotice.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/BannerSlot.h"
#include "platform/ui/ClearSpot.h"
#include "platform/ui/UiSystem.h"

namespace rb {
namespace {

// Position 2, texture coordinates 2, colour 4, offset from the shape's centre 2, then half width,
// half height, radius and mode. The constructor's attribute sizes and the order in quad() must
// both add up to this.
constexpr int kFloatsPerVertex = 14;
constexpr float kMaxBakedPixels = 160;   // larger text scales the biggest bake
constexpr float kPixelsPerPoint = 1.0f;  // desktop: one banner point a pixel at 1x
constexpr Color kBannerBack{0.11f, 0.13f, 0.20f, 1};  // opaque: nothing under it shows through
constexpr Color kBannerAccent{0.98f, 0.78f, 0.18f, 1};
constexpr Color kNoticeBack{0.08f, 0.10f, 0.16f, 0.88f};
constexpr const char* kNoSoundNotice = "No sound device: playing silently";
constexpr double kNoSoundNoticeSeconds = 4.0;  // shown at the start of the run
constexpr double kFpsEverySeconds = 0.5;
constexpr float kSaveNoticePoints = 14;       // text size of the line that saving fails
constexpr float kSaveNoticeMaxShare = 0.7f;   // of the screen's width
constexpr Color kSaveNoticeText{1.0f, 0.86f, 0.45f, 1};  // a warm yellow: a warning, not an alarm
constexpr Color kFocusGold{1, 0.82f, 0.2f, 1};  // the stars' gold
constexpr float kRingGap = 5;       // reference pixels between the button and its ring
constexpr float kRingWidth = 4;     // reference pixels
constexpr float kRingBreathHz = 0.8f;
constexpr float kRingLeastAlpha = 0.7f;
// Ring quads pass this plus the line width in pixels as their mode, so one float carries both: a 4
// pixel ring at scale 1.5 is sent as 10. Modes 0 to 3 are taken by the other shapes.
constexpr int kRingMode = 4;
// The house advertisements promote the game itself: nothing is fetched.
// It carries no button: a house banner has nowhere to lead that the screen below does not.
const BannerContent kHouseBanner{"Every state counts. Take yours in Rallybrawl!", ""};
constexpr const char* kHouseTitle = "RALLYBRAWL";
constexpr const char* kHouseLine = "Fifty states. Four candidates. One champion.";

// A file that cannot be opened gives an empty vector, since a failed stream reads as already at
// its end. The constructor tests for that.
std::vector<unsigned char> readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Color mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Disabled wins over pressed, so a button switched off while held down shows as disabled.
Color buttonTint(const Button& b) {
    if (!b.interactable) return b.disabledColor;
    return b.pressed ? b.pressedColor : b.normalColor;
}

}  // namespace

// Needs a current GL context. The vertex layout is recorded once in the vertex array, so draw()
// only has to bind that.
UiPainter::UiPainter() : shader_(shaders::kUiVertex, shaders::kUiFragment) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    constexpr GLsizei stride = kFloatsPerVertex * sizeof(float);
    // Offsets come out as 0, 2, 4, 8 and 10 floats, with a stride of 14 floats (56 bytes). The
    // attribute numbers are the places in this list, so reordering it changes what the shader
    // receives.
    const int sizes[] = {2, 2, 4, 2, 4};
    std::size_t offset = 0;
    for (GLuint a = 0; a < 5; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset * sizeof(float)));
        offset += static_cast<std::size_t>(sizes[a]);
    }
    glBindVertexArray(0);
    // One white pixel for shapes without a picture: they all share this texture and so stay in one
    // batch.
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // GL's default minifying filter expects mipmaps, and this texture has none: without this line
    // it would be incomplete and could not be sampled properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    fontFiles_[Face::Title] = readFile(renderAssetPath("fonts/BebasNeue-Regular.otf"));
    fontFiles_[Face::Body] = readFile(renderAssetPath("fonts/Roboto-Regular.ttf"));
    fontFiles_[Face::BodyBold] = readFile(renderAssetPath("fonts/Roboto-Bold.ttf"));
    // An empty file is reported here, once for each face, and is no reason to stop: drawText() and
    // textWidth() give up quietly when the atlas is not ok.
    for (const auto& [face, data] : fontFiles_)
        if (data.empty()) log(LogLevel::Warning, "Font missing under " + renderAssetPath("fonts").string() + ": texts are not drawn");
}

// The context must still be current after this body too, because the picture cache deletes its own
// textures when the members are destroyed.
UiPainter::~UiPainter() {
    atlases_.clear();
    glDeleteTextures(1, &white_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

// Returns the atlas for a face at a rounded-up size, baking it on first use. Callers scale by the
// wanted size over the atlas's pixelHeight(): 17 pixels uses the 20 bake, 3 uses the least one, 8,
// and 300 uses 160 and is enlarged.
FontAtlas& UiPainter::font(Face face, float pixelSize) {
    // Bake in steps of 4 pixels so that resizing the window does not bake every size.
    const int bucket = std::max(8, static_cast<int>(std::ceil(std::min(pixelSize, kMaxBakedPixels) / 4.0f)) * 4);
    auto& slot = atlases_[{face, bucket}];
    // The atlas lives behind a pointer, so the reference handed out keeps its address while
    // further sizes are added.
    if (!slot) slot = std::make_unique<FontAtlas>(fontFiles_[face], static_cast<float>(bucket));
    return *slot;
}

// Draws one frame of interface. The GL state set here is what every helper relies on, so none of
// them can be called on its own. Blending is turned off again at the end, but depth testing and
// culling are left disabled.
void UiPainter::draw(const Scene& scene, Vec2 screen, FrameStats& stats) {
    stats_ = &stats;
    screen_ = screen;
    // The interface system may be absent: the focus ring is then simply not drawn.
    const auto* ui = scene.engine().system<UiSystem>();
    focusRing_ = ui ? ui->focusRing() : nullptr;
    clock_ = scene.engine().time().realTime;
    std::vector<Canvas*> canvases;
    scene.forEachObject([&](GameObject& o) {
        if (auto* c = o.getComponent<Canvas>(); c && c->enabled() && c->drawn && o.activeInHierarchy()) {
            // A canvas nested in another is drawn as part of its parent.
            const GameObject* p = o.parent();
            while (p && !p->getComponent<Canvas>()) p = p->parent();
            // Only outermost canvases are collected. Adding a nested one as well would draw it
            // twice, since drawObject() reaches it through its parent.
            if (!p) canvases.push_back(c);
        }
    });
    // Stable, so canvases with equal sortingOrder keep the order in which the scene visits them
    // and do not swap places between frames.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has factors of its own so that an opaque target stays opaque: half-transparent over 1
    // gives 0.5 + 1 * 0.5 = 1. With the colour factors it would give 0.5 * 0.5 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    shader_.use();
    shader_.set("uScreen", screen);
    shader_.set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    // bindTexture() skips the GL call when its record already matches, so the record and the real
    // binding must start each frame the same.
    boundTexture_ = white_;
    glBindTexture(GL_TEXTURE_2D, white_);
    for (Canvas* c : canvases) drawObject(c->gameObject(), screen, c->scaleFactor(screen));
    if (BannerSlot::shown()) drawBanner(bannerSlotRect(screen), BannerSlot::content());
    drawHouseAds(screen);
    drawBadges(scene, screen);
    // Draws what is left in the last batch. It has to come before the vertex array is unbound and
    // while stats_ is still set.
    flush();
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    stats_ = nullptr;
}

// Draws an object and then its children, so children lie over their parent. An inactive object or
// a disabled canvas hides its whole subtree; an object without a RectTransform draws nothing
// itself, but its children are still visited.
void UiPainter::drawObject(GameObject& o, Vec2 screen, float scale) {
    if (!o.activeSelf()) return;
    if (auto* cv = o.getComponent<Canvas>(); cv && !cv->enabled()) return;
    if (auto* rt = o.getComponent<RectTransform>()) {
        const Rect r = rt->screenRect(screen);
        const Button* button = o.getComponent<Button>();
        const Color tint = button ? buttonTint(*button) : Color{};
        // The glow goes under the button's own picture, while the ring waits until the children
        // are drawn so that none of them covers it.
        if (button && button == focusRing_) drawFocusGlow(r, o.getComponent<Image>(), scale);
        if (auto* img = o.getComponent<Image>(); img && img->enabled()) drawImage(*img, r, tint, scale);
        if (auto* txt = o.getComponent<Text>(); txt && txt->enabled() && !txt->text.empty()) {
            Color c = txt->color;
            // A label takes only the opacity of the disabled colour. The full tint, and the
            // pressed one, go to the picture alone.
            if (button && !button->interactable) c.a *= button->disabledColor.a;
            drawText(txt->text, r, txt->fontSize * scale, c, txt->align, txt->title ? Face::Title : Face::Body);
        }
    }
    for (GameObject* child : o.children()) drawObject(*child, screen, scale);
    if (focusRing_ && o.getComponent<Button>() == focusRing_)
        if (auto* rt = o.getComponent<RectTransform>()) drawFocusRing(rt->screenRect(screen), o.getComponent<Image>(), scale);
}

// Shape shared by the glow and the ring. The rectangle is the button grown by gap plus line width,
// 9 pixels a side at scale 1, and the radius grows by the same amount so the corners stay
// parallel: 12 becomes 21.
UiPainter::RingShape UiPainter::ringShape(const Rect& button, const Image* img, float scale) const {
    const float gap = (kRingGap + kRingWidth) * scale;
    // Runs between 0 and 1, so alpha moves between 0.7 and 1. At 0.8 Hz a cycle lasts 1.25
    // seconds: brightest at time 0, faintest at 0.625.
    const float breath = 0.5f + 0.5f * std::cos(static_cast<float>(clock_) * kRingBreathHz * 6.2831853f);
    Color c = kFocusGold;
    c.a = kRingLeastAlpha + (1 - kRingLeastAlpha) * breath;
    return {{button.min - Vec2(gap), button.max + Vec2(gap)}, (img ? img->cornerRadius * scale : 0) + gap, c};
}

void UiPainter::drawFocusGlow(const Rect& button, const Image* img, float scale) {
    const RingShape s = ringShape(button, img, scale);
    // The quad is larger than the shape so that the soft edge has pixels to fade across. A radius
    // of 21 at scale 1 gives 18.5 pixels on each side.
    const float spread = s.radius * 0.5f + 8 * scale;
    bindTexture(white_);
    quad({s.rect.min - Vec2(spread), s.rect.max + Vec2(spread)}, s.rect, {0, 0}, {1, 1},
         {s.colour.r, s.colour.g, s.colour.b, 0.45f * s.colour.a}, s.radius, 3);
}

void UiPainter::drawFocusRing(const Rect& button, const Image* img, float scale) {
    const RingShape s = ringShape(button, img, scale);
    bindTexture(white_);
    quad(s.rect, s.rect, {0, 0}, {1, 1}, s.colour, s.radius, static_cast<float>(kRingMode) + kRingWidth * scale);
}

// Draws a picture, plain panel or outline, filled from the left by fillAmount. Only the drawn part
// shrinks: the full rectangle still goes to quad() as the shape, so the left corners stay round
// and the cut edge is straight.
void UiPainter::drawImage(const Image& img, const Rect& r, Color tint, float scale) {
    const float fill = std::clamp(img.fillAmount, 0.0f, 1.0f);
    if (fill <= 0 || r.size().x <= 0 || r.size().y <= 0) return;
    const Color c = mul(img.color, tint);
    const float radius = img.cornerRadius * scale;
    Rect filled = r;
    // A 200 pixel bar at 0.25 ends after 50 pixels, and its texture coordinates end at 0.25 as
    // well, so the picture is cropped rather than squeezed.
    filled.max.x = r.min.x + r.size().x * fill;
    // This may upload a texture in the middle of a batch. The cache puts the previous binding
    // back, which keeps boundTexture_ true and the waiting quads on their own texture.
    unsigned tex = img.sprite.empty() ? 0 : textures_.get(img.sprite);
    // An outline ignores the sprite and casts no shadow, which would show through its hollow
    // middle.
    if (img.outlineWidth > 0) {
        bindTexture(white_);
        quad(filled, r, {0, 0}, {fill, 1}, c, radius, static_cast<float>(kRingMode) + img.outlineWidth * scale);
        return;
    }
    // Rounded panels cast a soft shadow, which lifts them off the scene.
    if (radius > 0 && c.a > 0.9f) {
        // With y running up, the shadow moves down: 4 pixels for a radius of 16, and never less
        // than 2.
        const float lift = std::max(2.0f, radius * 0.25f);
        Rect sh{r.min + Vec2(0, -lift), r.max + Vec2(0, -lift)};
        Rect grown{sh.min - Vec2(radius + 6), sh.max + Vec2(radius + 6)};
        Rect shFilled = grown;
        // Cuts the shadow off along with the fill, plus the same margin the left side has. At a
        // fill of 1 this equals the grown rectangle's right edge.
        shFilled.max.x = sh.min.x + sh.size().x * fill + radius + 6;
        bindTexture(white_);
        quad(shFilled, sh, {0, 0}, {1, 1}, {0.05f, 0.08f, 0.15f, 0.28f * c.a}, radius, 3);
    }
    // A picture that could not be loaded comes back as 0 and falls to the white texture with mode
    // 0: a plain panel in the image's colour.
    bindTexture(tex ? tex : white_);
    quad(filled, r, {0, 0}, {fill, 1}, c, radius, tex ? 1 : 0);
}

// Lays out UTF-8 text, wraps it to the width of the rectangle and centres the block vertically.
// Nothing is clipped: a single word wider than the rectangle, or too many lines, runs over its
// edges.
void UiPainter::drawText(std::string_view text, const Rect& r, float px, Color color, Text::Align align, Face face) {
    if (px < 1) return;
    FontAtlas& f = font(face, px);
    if (!f.ok()) return;
    const float k = px / f.pixelHeight();
    const auto cps = decodeUtf8(text);
    // Break into lines at newlines and, where a word would leave the rectangle, at spaces.
    std::vector<std::vector<std::uint32_t>> lines(1);
    // Width is that of the current line so far. wordStart is the index just after its last space,
    // 0 meaning there is nowhere to break, and wordStartWidth is the width up to that index, space
    // included.
    float width = 0, wordStartWidth = 0;
    std::size_t wordStart = 0;
    const float maxWidth = r.size().x;
    for (std::uint32_t cp : cps) {
        auto& line = lines.back();
        if (cp == '\n') {
            lines.emplace_back();
            width = wordStartWidth = 0;
            wordStart = 0;
            continue;
        }
        if (cp == ' ') {
            wordStart = line.size() + 1;
            wordStartWidth = width + f.advance(cp) * k;
        }
        line.push_back(cp);
        width += f.advance(cp) * k;
        // With 10 pixel letters and spaces and room for 40, "AB CD" overflows at D: "AB" stays,
        // the space is dropped, "CD" moves down, and the width becomes 50 - 30 = 20. A space that
        // itself overflows does not break the line, as no word follows it yet.
        if (width > maxWidth && wordStart > 0 && wordStart < line.size()) {
            std::vector<std::uint32_t> rest(line.begin() + static_cast<long>(wordStart), line.end());
            line.resize(wordStart - 1);
            width -= wordStartWidth;
            lines.push_back(std::move(rest));
            wordStart = 0;
            wordStartWidth = 0;
        }
    }
    const float lineH = f.lineHeight() * k;
    const float blockH = lineH * static_cast<float>(lines.size());
    // Baseline of the first line, so that the block sits centred in the rectangle (y up).
    float baseline = r.min.y + r.size().y * 0.5f + blockH * 0.5f - f.ascent() * k -
                     (lineH - f.pixelHeight() * k) * 0.5f;
    bindTexture(f.texture());
    for (const auto& line : lines) {
        float w = 0;
        for (std::uint32_t cp : line) w += f.advance(cp) * k;
        float pen = align == Text::Align::Left ? r.min.x : align == Text::Align::Right ? r.max.x - w
                                                                                       : r.min.x + (r.size().x - w) * 0.5f;
        // Lines start on whole pixels to keep the glyphs sharp. The baseline is rounded into a
        // copy, so the error does not build up from line to line.
        pen = std::round(pen);
        const float base = std::round(baseline);
        for (std::uint32_t cp : line) {
            GlyphQuad g;
            // The glyph is asked for at pen 0 and in baked pixels, so it can be scaled by k before
            // the real pen is added. A space only moves the pen.
            const float adv = f.glyph(cp, 0, &g);
            if (cp != ' ') {
                // Glyph boxes run downwards from the baseline while the screen runs upwards, so y
                // is subtracted and the top and bottom texture coordinates are exchanged.
                const Rect q{{pen + g.min.x * k, base - g.max.y * k}, {pen + g.max.x * k, base - g.min.y * k}};
                quad(q, q, {g.uvMin.x, g.uvMax.y}, {g.uvMax.x, g.uvMin.y}, color, 0, 2);
            }
            pen += adv * k;
        }
        baseline -= lineH;
    }
}

// Grows with the screen's height but never drops below 1: a height of 1080 gives 1.5, and 600
// still gives 1.
float UiPainter::pixelsPerPoint(Vec2 screen) { return kPixelsPerPoint * std::max(1.0f, screen.y / 720.0f); }

// Centred on the bottom edge, at most 728 points wide: a 1920 by 1080 screen gives 1092 pixels,
// from x = 414 to 1506.
Rect UiPainter::bannerSlotRect(Vec2 screen) const {
    const float ppp = pixelsPerPoint(screen);
    const float h = BannerSlot::heightFor(screen.y, ppp);
    const float w = std::min(screen.x, 728.0f * ppp);
    return {{(screen.x - w) * 0.5f, 0}, {(screen.x + w) * 0.5f, h}};
}

// Used for both the game's banner slot and the house banners. An empty callToAction leaves out the
// button and gives its room to the headline: in a 728 wide banner at one pixel a point, the text
// ends at 696 instead of 566.
void UiPainter::drawBanner(const Rect& r, const BannerContent& b) {
    const float ppp = pixelsPerPoint(screen_);
    const float h = r.size().y;
    bindTexture(white_);
    quad(r, r, {0, 0}, {1, 1}, kBannerBack, 0, 0);
    const Rect stripe{r.min, {r.min.x + 6 * ppp, r.max.y}};
    quad(stripe, stripe, {0, 0}, {1, 1}, kBannerAccent, 0, 0);
    const float pad = 16 * ppp;
    const float btnW = b.callToAction.empty() ? 0 : 130 * ppp;
    const Rect textRect{{r.min.x + pad + 6 * ppp, r.min.y}, {r.max.x - pad - btnW - pad, r.max.y}};
    drawText(b.headline, textRect, h * 0.36f, {1, 1, 1, 1}, Text::Align::Left, Face::BodyBold);
    if (btnW > 0) {
        const Rect btn{{r.max.x - pad - btnW, r.min.y + h * 0.2f}, {r.max.x - pad, r.max.y - h * 0.2f}};
        // The headline left the font's texture bound, so white has to be bound again before the
        // button.
        bindTexture(white_);
        quad(btn, btn, {0, 0}, {1, 1}, kBannerAccent, btn.size().y * 0.5f, 0);
        drawText(b.callToAction, btn, h * 0.3f, {0.11f, 0.13f, 0.20f, 1}, Text::Align::Center, Face::BodyBold);
    }
}

void UiPainter::drawHouseAds(Vec2 screen) {
    const Ads* a = ads();
    if (!a) return;
    for (const BannerView* b : a->visibleBanners()) drawBanner(a->bannerRect(*b, screen), kHouseBanner);
    // After the banners, so that the full-screen advertisement covers them.
    if (a->shownInterstitial()) drawInterstitial(screen, a->closeButtonRect(screen));
}

void UiPainter::drawInterstitial(Vec2 screen, const Rect& close) {
    const float ppp = pixelsPerPoint(screen);
    const Rect all{{0, 0}, screen};
    bindTexture(white_);
    quad(all, all, {0, 0}, {1, 1}, {kBannerBack.r, kBannerBack.g, kBannerBack.b, 1}, 0, 0);
    const Rect band{{0, screen.y * 0.30f}, {screen.x, screen.y * 0.70f}};
    quad(band, band, {0, 0}, {1, 1}, {0.16f, 0.22f, 0.42f, 1}, 0, 0);
    const Rect stripe{{0, band.min.y}, {screen.x, band.min.y + 8 * ppp}};
    quad(stripe, stripe, {0, 0}, {1, 1}, kBannerAccent, 0, 0);
    const Rect title{{0, screen.y * 0.46f}, {screen.x, screen.y * 0.66f}};
    drawText(kHouseTitle, title, screen.y * 0.16f, {1, 1, 1, 1}, Text::Align::Center, Face::Title);
    const Rect line{{0, screen.y * 0.36f}, {screen.x, screen.y * 0.46f}};
    drawText(kHouseLine, line, screen.y * 0.045f, kBannerAccent, Text::Align::Center, Face::BodyBold);
    // The visible button is smaller than the rectangle it was given by 15% on each side: 100
    // pixels wide becomes 70.
    const float inset = close.size().x * 0.15f;
    const Rect btn{close.min + Vec2(inset), close.max - Vec2(inset)};
    bindTexture(white_);
    quad(btn, btn, {0, 0}, {1, 1}, {1, 1, 1, 0.92f}, btn.size().x * 0.5f, 0);
    drawText("X", btn, btn.size().y * 0.6f, kBannerBack, Text::Align::Center, Face::BodyBold);
    // Keys and pads close it as they press a focused button, so it wears the focus ring.
    const auto* ui = engine().system<UiSystem>();
    if (ui && ui->focusVisible()) {
        // Without an image the shape's radius would be just the gap, so half the ring's width is
        // passed below instead, to follow the round button.
        const RingShape r = ringShape(btn, nullptr, ppp);
        bindTexture(white_);
        quad(r.rect, r.rect, {0, 0}, {1, 1}, r.colour, r.rect.size().x * 0.5f, static_cast<float>(kRingMode) + kRingWidth * ppp);
    }
}

// Picks the one notice to show. The bridge's message comes first; the missing sound device is
// mentioned only when there is none, and only in the first 4 seconds. Sets `sound` either way,
// which drawNotice() uses to choose the least width.
std::string UiPainter::noticeNow(bool& sound) const {
    const JavaBridge* bridge = javaBridge();
    std::string text = bridge ? bridge->notice() : std::string();
    const AudioSystem* audio = AudioSystem::current();
    sound = text.empty() && audio && audio->lacksDevice() && engine().time().realTime < kNoSoundNoticeSeconds;
    return sound ? std::string(kNoSoundNotice) : text;
}

void UiPainter::drawNotice(Vec2 screen, std::vector<Rect>& avoid) {
    bool sound = false;
    const std::string text = noticeNow(sound);
    if (text.empty()) return;
    const float ppp = pixelsPerPoint(screen);
    const float h = 48 * ppp;
    // A short notice keeps its pill; a sentence gets one as long as it needs.
    const float w = std::max((sound ? 420 : 340) * ppp, textWidth(text, h * 0.42f, Face::BodyBold) + h);
    // Clear of every control, the map's bar and news, and the banner.
    const Rect pill = noticeRect(screen, ppp, {w, h}, avoid);
    // Recorded so that the save notice, placed afterwards, keeps clear of this one.
    avoid.push_back(pill);
    bindTexture(white_);
    quad(pill, pill, {0, 0}, {1, 1}, kNoticeBack, h * 0.5f, 0);
    drawText(text, pill, h * 0.42f, {1, 1, 1, 1}, Text::Align::Center, Face::BodyBold);
}

// Averages over at least half a second so that the figure stays readable: 30 frames in 0.5 seconds
// show as 60. The count then starts afresh.
void UiPainter::countFrame() {
    ++fpsFrames_;
    const auto now = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - fpsSince_).count();
    if (seconds >= kFpsEverySeconds) {
        fpsShown_ = static_cast<int>(std::lround(fpsFrames_ / seconds));
        fpsFrames_ = 0;
        fpsSince_ = now;
    }
}

std::vector<Rect> UiPainter::bannerRects(Vec2 screen) const {
    std::vector<Rect> out;
    if (BannerSlot::shown()) out.push_back(bannerSlotRect(screen));
    if (const Ads* a = ads())
        for (const BannerView* b : a->visibleBanners()) out.push_back(a->bannerRect(*b, screen));
    return out;
}

// Places the frame counter, the notice and the save warning, in that order. Each adds to the list
// the next must avoid, so the earlier ones have first choice of place.
void UiPainter::drawBadges(const Scene& scene, Vec2 screen) {
    // Before the early return, so that frames are counted while the counter is hidden and the
    // figure is current when it is switched on.
    countFrame();
    const SettingsStore* store = settingsStore();
    const bool fps = store && store->settings().showFps;
    const std::string notice = saveFailureNotice();
    bool sound = false;
    if (!fps && notice.empty() && noticeNow(sound).empty()) return;
    // No badge may cover a control, what the scene keeps clear or a banner: each takes the first
    // of its places that is clear, the ones placed before it included.
    std::vector<Rect> avoid = keptClearRects(scene, screen);
    for (const Rect& r : bannerRects(screen)) avoid.push_back(r);
    const float ppp = pixelsPerPoint(screen);
    bindTexture(white_);
    if (fps) {
        const Rect box = fpsCounterRect(screen, ppp, avoid);
        quad(box, box, {0, 0}, {1, 1}, kNoticeBack, 8 * ppp, 0);
        drawText(std::to_string(fpsShown_) + " FPS", box, 17 * ppp, {1, 1, 1, 1}, Text::Align::Center, Face::BodyBold);
        avoid.push_back(box);
    }
    drawNotice(screen, avoid);
    if (!notice.empty()) drawSaveNotice(notice, screen, avoid);
}

// Measures the text twice: first against the widest line allowed, to ask for a place, then against
// the place it got, which may be narrower.
void UiPainter::drawSaveNotice(const std::string& notice, Vec2 screen, const std::vector<Rect>& avoid) {
    const float ppp = pixelsPerPoint(screen);
    const float px = kSaveNoticePoints * ppp, pad = 12 * ppp;
    // A folder too long for the line loses its start: the end names the place.
    const auto cutTo = [&](float room) {
        std::string text = notice;
        const std::size_t folderAt = notice.find(" in ") + 4;
        // Each pass cuts one more byte from the folder's start, always from the whole notice so
        // the dots do not pile up. With "Not saved in /home/a", a cut of 3 gives "Not saved in
        // ...me/a". It stops when the text fits or the folder is used up.
        for (std::size_t cut = 1; textWidth(text, px, Face::BodyBold) > room && folderAt + cut < notice.size(); ++cut)
            text = notice.substr(0, folderAt) + "..." + notice.substr(folderAt + cut);
        return text;
    };
    const float room = screen.x * kSaveNoticeMaxShare - 2 * pad;
    const float w = std::min(textWidth(cutTo(room), px, Face::BodyBold), room) + 2 * pad;
    const Rect pill = edgeNoticeRect(screen, ppp, w, avoid);
    const std::string text = cutTo(pill.size().x - 2 * pad);  // shorter where the place is narrower
    bindTexture(white_);
    quad(pill, pill, {0, 0}, {1, 1}, kNoticeBack, pill.size().y * 0.5f, 0);
    drawText(text, pill, px, kSaveNoticeText, Text::Align::Center, Face::BodyBold);
}

// Width on a single line, with no wrapping. It uses the same atlas and scale as drawText(), so the
// two agree on what fits.
float UiPainter::textWidth(std::string_view text, float px, Face face) {
    FontAtlas& f = font(face, px);
    if (!f.ok()) return 0;
    const float k = px / f.pixelHeight();
    float w = 0;
    for (std::uint32_t cp : decodeUtf8(text)) w += f.advance(cp) * k;
    return w;
}

// Waiting quads belong to the old texture, so they are flushed before the new one is bound; the
// other way round they would be drawn with the wrong one.
void UiPainter::bindTexture(unsigned tex) {
    if (tex == boundTexture_) return;
    flush();
    boundTexture_ = tex;
    glBindTexture(GL_TEXTURE_2D, tex);
}

// Queues two triangles. `r` is the area drawn and `full` the shape it belongs to: they differ for
// partly filled bars and for shadows, whose quads reach past the shape. Callers pass mode 0 for
// plain colour, 1 for a picture, 2 for glyphs, 3 for soft shadows, and 4 plus the width for rings.
void UiPainter::quad(Rect r, Rect full, Vec2 uvMin, Vec2 uvMax, Color c, float radius, float mode) {
    const Vec2 centre = (full.min + full.max) * 0.5f;
    const Vec2 half = full.size() * 0.5f;
    const Vec2 corners[4] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
    const Vec2 uvs[4] = {uvMin, {uvMax.x, uvMin.y}, uvMax, {uvMin.x, uvMax.y}};
    for (int i : {0, 1, 2, 0, 2, 3}) {
        const Vec2 p = corners[i];
        // Measured from the centre of the whole shape, not of the drawn part, so cropping a quad
        // does not move its corners.
        const Vec2 l = p - centre;
        verts_.insert(verts_.end(), {p.x, p.y, uvs[i].x, uvs[i].y, c.r, c.g, c.b, c.a, l.x, l.y, half.x, half.y, radius, mode});
    }
}

// Sends the queued quads as one draw call, with whatever texture is bound at that moment. Does
// nothing when the queue is empty, so calling it again is harmless.
void UiPainter::flush() {
    if (verts_.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts_.size() * sizeof(float)), verts_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts_.size() / kFloatsPerVertex));
    if (stats_) {
        ++stats_->drawCalls;
        // A quad is 6 vertices, or 84 floats, and so counts as 2 triangles.
        stats_->triangles += static_cast<long>(verts_.size() / kFloatsPerVertex / 3);
    }
    verts_.clear();
}

}  // namespace rb
