// Draws a tiny scene through SDL's offscreen driver (a software GL context, no display) and reads
// pixels back: a quad facing the camera is drawn, one facing away is culled, a mirrored one still
// shows its front, the taunt camera draws over the arena camera, an image fills horizontally, and
// a hit flash and a camera shake reach the picture; each quality level leaves out its share of the
// shadows, and the lowest throws the fighters' shadows flat on the ground, darkening each pixel once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "TestEngine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/GlContext.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/GlScreenCapture.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/QualityDetail.h"
#include "platform/ui/Widgets.h"
#include <stb/stb_image.h>

using namespace rb;

namespace {

constexpr Vec2 kSize{160, 90};

// A unit quad in the x-y plane whose stored winding faces -z (towards a camera at -z).
std::shared_ptr<MeshData> quadFacingMinusZ(Vec3 color) {
    auto m = std::make_shared<MeshData>();
    m->positions = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
    m->normals.assign(4, {0, 0, -1});
    m->colors.assign(4, color);
    m->indices = {0, 1, 2, 0, 2, 3};  // (b - a) x (c - a) = -z
    return m;
}

struct Offscreen : ::testing::Test {
    std::unique_ptr<GlContext> ctx;
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string err;
        WindowSettings ws;
        ws.width = static_cast<int>(kSize.x);
        ws.height = static_cast<int>(kSize.y);
        ws.hidden = true;
        ws.vsync = false;
        ctx = GlContext::open(ws, err);
        if (!ctx) GTEST_SKIP() << "no offscreen GL context here: " << err;
    }
};

Vec3 pixel(const std::vector<unsigned char>& img, int w, int x, int yFromTop) {
    const auto* p = &img[(static_cast<std::size_t>(yFromTop) * w + x) * 3];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
}

}  // namespace

TEST_F(Offscreen, DrawsFrontFacesMirrorsCamerasAndFills) {
    const auto dir = std::filesystem::temp_directory_path() / "rb_render_test";
    std::filesystem::remove_all(dir);
    Engine eng;
    eng.setScreenSize(kSize);
    eng.setDataDir(dir);
    auto& cap = eng.addSystem(std::make_unique<GlScreenCapture>());
    eng.addSystem(std::make_unique<GlRenderer>(&cap, false));
    rbtest::loadScene(eng, "pixels", [](Scene& s) {
        GameObject& cam = s.createObject("StupidCamera");
        cam.addComponent<Camera>().depth = 0;
        cam.transform().setPosition({0, 0, -3});
        auto put = [&](const char* name, float x, Vec3 color, Vec3 scale, float yaw) {
            GameObject& o = s.createObject(name);
            auto& mr = o.addComponent<MeshRenderer>();
            mr.mesh = quadFacingMinusZ(color);
            mr.castShadows = false;
            o.transform().setPosition({x, 0.4f, 0});
            o.transform().setLocalScale(scale);
            o.transform().setEulerAngles({0, yaw, 0});
        };
        put("front", -1.2f, {1, 0, 0}, Vec3(0.8f), 0);
        put("away", 0, {0, 1, 0}, Vec3(0.8f), 180);           // its back faces the camera: culled
        put("mirrored", 1.2f, {0, 0, 1}, {-0.8f, 0.8f, 0.8f}, 0);  // mirrored about x: still faces the camera
        // The taunt camera draws over everything, seeing only a white quad in front of it.
        GameObject& taunt = s.createObject("TauntCamera");
        auto& tc = taunt.addComponent<Camera>();
        tc.depth = 1;
        tc.clearsBackground = false;
        taunt.transform().setPosition({0, 100, -3});
        GameObject& w = s.createObject("white");
        auto& wm = w.addComponent<MeshRenderer>();
        wm.mesh = quadFacingMinusZ({1, 1, 1});
        wm.emissive = 1;
        wm.castShadows = false;
        w.transform().setPosition({0, 99.2f, 0});
        w.transform().setLocalScale(Vec3(0.6f));
        // A bar at the bottom-left quarter of the screen, filled to half.
        GameObject& canvas = s.createObject("canvas");
        canvas.addComponent<Canvas>();
        GameObject& bar = s.createObject("bar", &canvas);
        auto& rt = bar.addComponent<RectTransform>();
        rt.anchorMin = {0, 0};
        rt.anchorMax = {0.5f, 0.25f};
        rt.sizeDelta = {0, 0};
        auto& img = bar.addComponent<Image>();
        img.color = {1, 1, 0, 1};
        img.fillAmount = 0.5f;
    });
    rbtest::LogCapture log;
    cap.capture(dir / "screenshots" / "shot.png", 1);
    eng.frame(rbtest::kFrame);
    ASSERT_TRUE(log.contains("Screenshot written: " + (dir / "screenshots" / "shot.png").string()));
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load((dir / "screenshots" / "shot.png").c_str(), &w, &h, &n, 3);
    ASSERT_NE(data, nullptr);
    std::vector<unsigned char> img(data, data + static_cast<std::size_t>(w) * h * 3);
    stbi_image_free(data);
    ASSERT_EQ(w, 160);
    ASSERT_EQ(h, 90);
    auto isRed = [](Vec3 c) { return c.x > 0.4f && c.y < 0.25f && c.z < 0.25f; };
    auto isBlue = [](Vec3 c) { return c.z > 0.4f && c.x < 0.25f && c.y < 0.35f; };
    auto isGreen = [](Vec3 c) { return c.y > 0.4f && c.x < 0.3f && c.z < 0.3f; };
    // 60 degrees of view at 3 m: 26 px a metre; the quads' centres sit 0.4 m up, 1.2 m apart.
    const int row = 35;
    EXPECT_TRUE(isRed(pixel(img, w, 49, row)));
    EXPECT_FALSE(isGreen(pixel(img, w, 80, row)));
    EXPECT_TRUE(isBlue(pixel(img, w, 111, row)));
    // The taunt camera's white quad, 0.8 m below its eye, draws over the arena camera's picture.
    const Vec3 centre = pixel(img, w, 80, 66);
    EXPECT_GT(centre.x + centre.y + centre.z, 2.7f);
    // The bar: yellow in its filled half, the scene behind in the other.
    const Vec3 filled = pixel(img, w, 20, 85), empty = pixel(img, w, 60, 85);
    EXPECT_GT(filled.x, 0.9f);
    EXPECT_GT(filled.y, 0.9f);
    EXPECT_LT(filled.z, 0.1f);
    EXPECT_FALSE(empty.x > 0.9f && empty.y > 0.9f && empty.z < 0.1f);
}

// A sprite drawn in the same batch as a text whose font size is baked in that very frame: baking
// must not swap the atlas in under the sprite (it drew black, with glyph noise at its edge).
TEST_F(Offscreen, SpriteKeepsItsPictureWhenATextBakesItsFontInTheSameFrame) {
    const auto dir = std::filesystem::temp_directory_path() / "rb_render_sprite_test";
    std::filesystem::remove_all(dir);
    Engine eng;
    eng.setScreenSize(kSize);
    eng.setDataDir(dir);
    auto& cap = eng.addSystem(std::make_unique<GlScreenCapture>());
    eng.addSystem(std::make_unique<GlRenderer>(&cap, false));
    constexpr Color kGold{1, 0.8f, 0.1f, 1};
    rbtest::loadScene(eng, "sprite", [&](Scene& s) {
        GameObject& canvas = s.createObject("canvas");
        canvas.addComponent<Canvas>();
        auto element = [&](const char* name, Vec2 min, Vec2 max) -> GameObject& {
            GameObject& o = s.createObject(name, &canvas);
            auto& rt = o.addComponent<RectTransform>();
            rt.anchorMin = min;
            rt.anchorMax = max;
            rt.sizeDelta = {0, 0};
            return o;
        };
        auto& star = element("star", {0, 0}, {0.5f, 1}).addComponent<Image>();
        star.sprite = "star";
        star.color = kGold;
        auto& label = element("label", {0.5f, 0}, {1, 1}).addComponent<Text>();
        label.text = "2728";
        label.fontSize = 37;  // a size no other test bakes first
    });
    cap.capture(dir / "screenshots" / "sprite.png", 1);
    eng.frame(rbtest::kFrame);
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load((dir / "screenshots" / "sprite.png").c_str(), &w, &h, &n, 3);
    ASSERT_NE(data, nullptr);
    std::vector<unsigned char> img(data, data + static_cast<std::size_t>(w) * h * 3);
    stbi_image_free(data);
    // The star's body (its centre) is gold; its bottom corners show the background, not black.
    const Vec3 body = pixel(img, w, 40, 48);
    EXPECT_GT(body.x, 0.9f);
    EXPECT_GT(body.y, 0.7f);
    EXPECT_LT(body.z, 0.3f);
    const Vec3 corner = pixel(img, w, 2, 88);
    EXPECT_GT(corner.x + corner.y + corner.z, 1.5f);
}

// Pieces sharing one white mesh keep their own "_Color" (a mirrored one too), all in a constant
// number of draw calls, and a colour set between frames shows in the next frame.
TEST_F(Offscreen, BatchedPiecesKeepTheirOwnColourInFewDrawCalls) {
    const auto dir = std::filesystem::temp_directory_path() / "rb_render_batch_test";
    std::filesystem::remove_all(dir);
    Engine eng;
    eng.setScreenSize(kSize);
    eng.setDataDir(dir);
    auto& cap = eng.addSystem(std::make_unique<GlScreenCapture>());
    auto& renderer = eng.addSystem(std::make_unique<GlRenderer>(&cap, false));
    const auto white = quadFacingMinusZ({1, 1, 1});
    MeshRenderer* pieces[3] = {};
    rbtest::loadScene(eng, "batch", [&](Scene& s) {
        GameObject& cam = s.createObject("Camera");
        cam.addComponent<Camera>();
        cam.transform().setPosition({0, 0, -3});
        const Color colors[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
        for (int i = 0; i < 3; ++i) {
            GameObject& o = s.createObject("piece" + std::to_string(i));
            auto& mr = o.addComponent<MeshRenderer>();
            mr.mesh = white;
            mr.castShadows = false;
            mr.emissive = 1;
            mr.setMaterialColor("_Color", colors[i]);
            o.transform().setPosition({-1.2f + 1.2f * static_cast<float>(i), 0, 0});
            o.transform().setLocalScale(i == 2 ? Vec3(-0.8f, 0.8f, 0.8f) : Vec3(0.8f));
            pieces[i] = &mr;
        }
    });
    auto shoot = [&](const char* name) {
        cap.capture(dir / "screenshots" / name, 1);
        eng.frame(rbtest::kFrame);
        int w = 0, h = 0, n = 0;
        unsigned char* data = stbi_load((dir / "screenshots" / name).c_str(), &w, &h, &n, 3);
        EXPECT_NE(data, nullptr);
        std::vector<unsigned char> img(data, data + static_cast<std::size_t>(w) * h * 3);
        stbi_image_free(data);
        return img;
    };
    // The channel that clearly leads (0 red, 1 green, 2 blue), or -1.
    auto dominant = [](Vec3 c) {
        for (int k = 0; k < 3; ++k)
            if (c[k] > c[(k + 1) % 3] + 0.3f && c[k] > c[(k + 2) % 3] + 0.3f) return k;
        return -1;
    };
    const int xs[3] = {49, 80, 111}, row = 45;
    auto img = shoot("a.png");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(dominant(pixel(img, 160, xs[i], row)), i) << "piece " << i;
    // Sky, plain pieces, mirrored pieces: three calls whatever the number of pieces.
    EXPECT_EQ(renderer.lastFrame().drawCalls, 3);
    pieces[0]->setMaterialColor("_Color", {0, 0, 1, 1});
    img = shoot("b.png");
    EXPECT_EQ(dominant(pixel(img, 160, xs[0], row)), 2);
    EXPECT_EQ(dominant(pixel(img, 160, xs[1], row)), 1);
}

// A struck fighter's flash reaches the drawn colour, and a camera's shake moves the picture while
// the camera itself stays where it is.
TEST_F(Offscreen, HitFlashTintsTheDrawnColourAndShakeMovesOnlyThePicture) {
    Engine eng;
    eng.setScreenSize(kSize);
    auto& renderer = eng.addSystem(std::make_unique<GlRenderer>(nullptr, false));
    MeshRenderer* quad = nullptr;
    Camera* camera = nullptr;
    rbtest::loadScene(eng, "flash", [&](Scene& s) {
        GameObject& cam = s.createObject("StupidCamera");
        camera = &cam.addComponent<Camera>();
        cam.transform().setPosition({0, 0, -3});
        GameObject& o = s.createObject("fighter");
        quad = &o.addComponent<MeshRenderer>();
        quad->mesh = quadFacingMinusZ({1, 0, 0});
        quad->castShadows = false;
        o.transform().setLocalScale(Vec3(0.5f));  // about 13 px across, in the middle
    });
    auto centreOf = [&] {
        const OffscreenTarget target(static_cast<int>(kSize.x), static_cast<int>(kSize.y));
        renderer.drawFrame(*eng.scene(), kSize, target.framebuffer());
        const auto px = target.readPixels();  // bottom-up RGBA
        const auto* p = &px[(static_cast<std::size_t>(45) * 160 + 80) * 4];
        return Vec3(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
    };
    const Vec3 plain = centreOf();
    EXPECT_GT(plain.x, 0.4f);
    EXPECT_LT(plain.y, 0.25f);
    quad->flash = {1, 1, 1, 1};
    const Vec3 flashed = centreOf();
    EXPECT_GT(flashed.y, 0.8f);  // white, not red
    EXPECT_GT(flashed.z, 0.8f);
    quad->flash.a = 0;
    const Vec3 at = camera->transform().position();
    camera->shake(1.0f, 10.0f);  // a metre: the small quad leaves the middle of the picture
    const Vec3 shaken = centreOf();
    EXPECT_FALSE(shaken.x > 0.4f && shaken.y < 0.25f);
    EXPECT_EQ(camera->transform().position(), at);
}

namespace {

// A red quad in the middle of the view, drawn with the savings a slow GPU's profile asks for.
struct StillView {
    Engine eng;
    GlRenderer* renderer = nullptr;
    Transform* quad = nullptr;
    StillView() {
        eng.setScreenSize(kSize);
        renderer = &eng.addSystem(std::make_unique<GlRenderer>(nullptr, false));
        rbtest::loadScene(eng, "still", [&](Scene& s) {
            s.createObject("StupidCamera").addComponent<Camera>().transform().setPosition({0, 0, -3});
            GameObject& o = s.createObject("quad");
            auto& mr = o.addComponent<MeshRenderer>();
            mr.mesh = quadFacingMinusZ({1, 0, 0});
            mr.castShadows = false;
            quad = &o.transform();
        });
    }
    bool redInTheMiddle(const OffscreenTarget& target, const FrameOptions& options) {
        renderer->drawFrame(*eng.scene(), kSize, target.framebuffer(), options);
        const auto px = target.readPixels();  // bottom-up RGBA
        const auto* p = &px[(static_cast<std::size_t>(45) * 160 + 80) * 4];
        return p[0] > 100 && p[1] < 60 && p[2] < 60;
    }
};

}  // namespace

TEST_F(Offscreen, AMovingViewIsDrawnStraightInAndAStillOneIsShownAgainFromItsBuffer) {
    StillView v;
    const OffscreenTarget target(static_cast<int>(kSize.x), static_cast<int>(kSize.y));
    const FrameOptions keep{1.0f, 1, true};
    EXPECT_TRUE(v.redInTheMiddle(target, keep));
    EXPECT_GT(v.renderer->lastFrame().drawCalls, 0);
    EXPECT_TRUE(v.redInTheMiddle(target, keep));  // standing still: drawn once more, into its buffer
    EXPECT_GT(v.renderer->lastFrame().drawCalls, 0);
    for (int frame = 0; frame < 2; ++frame) {
        EXPECT_TRUE(v.redInTheMiddle(target, keep));
        EXPECT_EQ(v.renderer->lastFrame().drawCalls, 0);  // nothing drawn: the kept view shown again
    }
    v.quad->setPosition({2, 0, 0});
    EXPECT_FALSE(v.redInTheMiddle(target, keep));
    EXPECT_GT(v.renderer->lastFrame().drawCalls, 0);
    v.quad->setPosition({0, 0, 0});  // back where the buffer saw it, but moving: drawn again
    EXPECT_TRUE(v.redInTheMiddle(target, keep));
    EXPECT_GT(v.renderer->lastFrame().drawCalls, 0);
}

TEST_F(Offscreen, ASceneDrawnSmallerIsStretchedOverTheWholeFrame) {
    StillView v;
    const OffscreenTarget target(static_cast<int>(kSize.x), static_cast<int>(kSize.y));
    EXPECT_TRUE(v.redInTheMiddle(target, {0.5f, 1, false}));
    EXPECT_TRUE(v.redInTheMiddle(target, {0.5f, 1, true}));
    v.quad->setPosition({2, 0, 0});
    EXPECT_FALSE(v.redInTheMiddle(target, {0.5f, 1, true}));
}

// Each quality level of the ladder draws every piece in its own colour, lit a pixel or a corner at
// a time alike, and leaves out its share of the shadows: first those of scenery, then every shadow
// that needs the shadow map. A red piece and a blue scenery piece stand before a white scenery wall
// with the sun behind them on the left, so each throws a shadow on the wall to its right.
TEST_F(Offscreen, EachQualityLevelLeavesOutItsShareOfTheShadowsAndKeepsTheColours) {
    Engine eng;
    eng.setScreenSize(kSize);
    auto& renderer = eng.addSystem(std::make_unique<GlRenderer>(nullptr, false));
    rbtest::loadScene(eng, "ladder", [&](Scene& s) {
        s.createObject("StupidCamera").addComponent<Camera>().transform().setPosition({0, 0, -3});
        GameObject& sun = s.createObject("Sun");
        sun.addComponent<Light>();
        sun.transform().setEulerAngles({0, 45, 0});  // travelling right and away from the camera
        const auto piece = [&](const char* name, Vec3 color, Vec3 at, float size) -> GameObject& {
            GameObject& o = s.createObject(name);
            o.addComponent<MeshRenderer>().mesh = quadFacingMinusZ(color);
            o.transform().setPosition(at);
            o.transform().setLocalScale(Vec3(size));
            return o;
        };
        piece("wall", {1, 1, 1}, {0, 0, 1}, 8).addComponent<QualityDetail>().scenery = true;
        piece("fighter", {1, 0, 0}, {0, 0, 0.5f}, 0.5f);
        piece("tree", {0, 0, 1}, {-1.5f, 0, 0.5f}, 0.5f).addComponent<QualityDetail>().scenery = true;
    });
    const OffscreenTarget target(static_cast<int>(kSize.x), static_cast<int>(kSize.y));
    struct Seen {
        Vec3 fighter;
        bool sceneryShadow, fighterShadow;
    };
    const auto draw = [&](int quality, bool corners) {
        renderer.drawFrame(*eng.scene(), kSize, target.framebuffer(), {1.0f, 1, false, quality, corners});
        const auto px = target.readPixels();  // bottom-up RGBA
        const auto at = [&](int x, int yFromTop) {
            const auto* p = &px[(static_cast<std::size_t>(kSize.y - 1 - yFromTop) * 160 + x) * 4];
            return Vec3(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
        };
        const float litWall = at(150, 45).y;
        // A grey pixel of the wall clearly darker than the wall in the sun, in [from, to) of row 45.
        const auto shadowIn = [&](int from, int to) {
            for (int x = from; x < to; ++x) {
                const Vec3 c = at(x, 45);
                if (std::abs(c.x - c.y) < 0.1f && std::abs(c.y - c.z) < 0.15f && c.y < litWall - 0.15f) return true;
            }
            return false;
        };
        return Seen{at(80, 45), shadowIn(54, 68), shadowIn(87, 96)};
    };
    const Seen full = draw(quality::kFull, false);
    ASSERT_TRUE(full.fighter.x > full.fighter.y + 0.3f) << "the fighter is red";
    for (const bool corners : {false, true})
        for (int level = quality::kFull; level < quality::kLevels; ++level) {
            SCOPED_TRACE(std::to_string(level) + (corners ? " lit a corner at a time" : " lit a pixel at a time"));
            const Seen seen = draw(level, corners);
            EXPECT_LT(glm::length(seen.fighter - full.fighter), 0.1f);
            EXPECT_EQ(seen.sceneryShadow, level < quality::kMovingShadowsOnly);
            EXPECT_EQ(seen.fighterShadow, level < quality::kProjectedShadows);  // the wall is not ground
        }
}

// Without a shadow map the pieces that are not scenery throw their shadows flat onto the ground,
// where the map would have put them, and a pixel that two shadows fall on is darkened once. Seen
// from above: two red tiles hover a metre over a white floor marked as ground, the sun travelling
// down and to the right, so their shadows fall a metre to the right of them and overlap in part.
TEST_F(Offscreen, ProjectedShadowsFallOnTheGroundWhereTheMapPutsThemAndDarkenEachPixelOnce) {
    const auto tile = [](Vec3 color) {  // a unit square in the x-z plane facing up
        auto m = std::make_shared<MeshData>();
        m->positions = {{-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}};
        m->normals.assign(4, {0, 1, 0});
        m->colors.assign(4, color);
        m->indices = {0, 1, 2, 0, 2, 3};  // (b - a) x (c - a) = +y
        return m;
    };
    for (const bool marked : {true, false}) {
        SCOPED_TRACE(marked ? "a floor marked as ground" : "a floor not marked");
        Engine eng;
        eng.setScreenSize(kSize);
        auto& renderer = eng.addSystem(std::make_unique<GlRenderer>(nullptr, false));
        Camera* camera = nullptr;
        rbtest::loadScene(eng, "ground", [&](Scene& s) {
            GameObject& cam = s.createObject("StupidCamera");
            camera = &cam.addComponent<Camera>();
            cam.transform().setPosition({0, 5, -3});
            cam.transform().lookAt({0, 0, 0});
            GameObject& sun = s.createObject("Sun");
            sun.addComponent<Light>();
            sun.transform().lookAt({1, -1, 0});
            GameObject& floor = s.createObject("floor");
            floor.addComponent<MeshRenderer>().mesh = tile({1, 1, 1});
            floor.getComponent<MeshRenderer>()->castShadows = false;
            floor.transform().setLocalScale(Vec3(8));
            auto& mark = floor.addComponent<QualityDetail>();
            mark.scenery = true;
            mark.ground = marked;
            for (const float x : {-0.7f, -0.3f}) {  // over [-1, -0.4] and [-0.6, 0]
                GameObject& t = s.createObject("fighter");
                t.addComponent<MeshRenderer>().mesh = tile({1, 0, 0});
                t.transform().setPosition({x, 1, 0});
                t.transform().setLocalScale(Vec3(0.6f));
            }
        });
        const OffscreenTarget target(static_cast<int>(kSize.x), static_cast<int>(kSize.y));
        const auto brightnessAt = [&](int quality, Vec3 world) {
            renderer.drawFrame(*eng.scene(), kSize, target.framebuffer(), {1.0f, 1, false, quality, true});
            const auto px = target.readPixels();  // bottom-up RGBA
            const Vec3 p = camera->worldToScreenPoint(world, kSize);
            const auto* c = &px[(static_cast<std::size_t>(p.y) * 160 + static_cast<std::size_t>(p.x)) * 4];
            return (c[0] + c[1] + c[2]) / (3 * 255.0f);
        };
        const Vec3 oneShadow{0.2f, 0, 0}, twoShadows{0.5f, 0, 0}, inTheSun{0.0f, 0, -1.2f};
        const float sun = brightnessAt(quality::kProjectedShadows, inTheSun);
        const float one = brightnessAt(quality::kProjectedShadows, oneShadow);
        const float two = brightnessAt(quality::kProjectedShadows, twoShadows);
        if (!marked) {
            EXPECT_NEAR(one, sun, 0.02f);  // nowhere to throw them
            continue;
        }
        EXPECT_LT(one, sun - 0.15f);
        EXPECT_NEAR(two, one, 0.02f);
        // The shadow map's shadow at the same spots.
        EXPECT_LT(brightnessAt(quality::kFull, oneShadow), sun - 0.15f);
        EXPECT_LT(brightnessAt(quality::kFull, twoShadows), sun - 0.15f);
    }
}
