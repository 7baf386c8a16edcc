#pragma once
// Draws the interface: every active canvas in sorting order, its elements in hierarchy order
// (later ones on top), laid out by their RectTransforms for the target size; images as rounded
// rectangles with their horizontal fill, buttons tinted by their state, texts with the packaged
// faces; then the banner slot at the bottom, the house banners and interstitial, and the
// "copied" notice of sharing or the note that no sound device opened, the frame counter when the
// settings ask for it and a line while progress cannot be saved, both clear of every control.
// Needs a current GL context for its life.
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/GlShader.h"
#include "platform/render/TextureCache.h"
#include "platform/ui/BannerSlot.h"
#include "platform/ui/Widgets.h"

namespace rb {

class Scene;
class GameObject;
struct FrameStats;

class UiPainter {
public:
    UiPainter();
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    void draw(const Scene& scene, Vec2 screen, FrameStats& stats);

private:
    enum class Face { Title, Body, BodyBold };
    void drawObject(GameObject& o, Vec2 screen, float scale);
    void drawImage(const Image& img, const Rect& r, Color tint, float scale);
    // The keyboard focus: a gold ring a little outside the button, breathing gently, over a glow
    // drawn under the button.
    struct RingShape {
        Rect rect;
        float radius;
        Color colour;
    };
    RingShape ringShape(const Rect& button, const Image* img, float scale) const;
    void drawFocusGlow(const Rect& button, const Image* img, float scale);
    void drawFocusRing(const Rect& button, const Image* img, float scale);
    void drawText(std::string_view text, const Rect& r, float pixelSize, Color color, Text::Align align, Face face);
    static float pixelsPerPoint(Vec2 screen);
    Rect bannerSlotRect(Vec2 screen) const;
    void drawBanner(const Rect& r, const BannerContent& content);
    void drawHouseAds(Vec2 screen);
    void drawInterstitial(Vec2 screen, const Rect& close);
    // The share or no-sound notice, clear of `avoid`, which then holds it too.
    void drawNotice(Vec2 screen, std::vector<Rect>& avoid);
    std::vector<Rect> bannerRects(Vec2 screen) const;
    // The share notice, else the no-sound one while it shows (`sound` then set); empty for none.
    std::string noticeNow(bool& sound) const;
    void countFrame();
    // The frame counter and the line that progress cannot be saved, clear of the controls.
    void drawBadges(const Scene& scene, Vec2 screen);
    void drawSaveNotice(const std::string& notice, Vec2 screen, const std::vector<Rect>& avoid);
    float textWidth(std::string_view text, float pixelSize, Face face);
    // `mode`: 0 plain, 1 picture, 2 text, 3 soft shadow, 4 + w a ring w pixels wide.
    void quad(Rect r, Rect full, Vec2 uvMin, Vec2 uvMax, Color c, float radius, float mode);
    void bindTexture(unsigned tex);
    void flush();
    FontAtlas& font(Face face, float pixelSize);

    GlShader shader_;
    unsigned vao_ = 0, vbo_ = 0, white_ = 0;
    std::vector<float> verts_;
    unsigned boundTexture_ = 0;
    TextureCache textures_;
    std::map<Face, std::vector<unsigned char>> fontFiles_;
    std::map<std::pair<Face, int>, std::unique_ptr<FontAtlas>> atlases_;
    FrameStats* stats_ = nullptr;
    const Button* focusRing_ = nullptr;  // this draw's
    double clock_ = 0;                   // seconds, for the ring's breathing
    Vec2 screen_{1, 1};
    // The frame counter: frames drawn since the last reading, and the reading shown.
    std::chrono::steady_clock::time_point fpsSince_ = std::chrono::steady_clock::now();
    int fpsFrames_ = 0;
    int fpsShown_ = 0;
};

}  // namespace rb
