// Front end pieces that need no GPU: interface layout at two window sizes, camera order, mirrored
// transforms, screenshot paths, key and gamepad mapping, and the seed line of recordings.
#include <gtest/gtest.h>

#include <SDL_scancode.h>

#include "TestEngine.h"
#include "platform/app/GamepadMapping.h"
#include "platform/ui/UiFocus.h"
#include "platform/app/ScriptPlayback.h"
#include "platform/app/SdlInput.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderOrder.h"
#include "platform/services/ScreenCapture.h"
#include "platform/ui/Widgets.h"

using namespace rb;

namespace {

// The tests hand plain values or a small scene to one piece at a time and compare what it returns,
// without opening a window or a GL context. Those that need a scene load it into an engine of
// their own and keep raw pointers to its components, so the engine has to live as long as they are
// used. The layout fixture nests a stretched fill in a bar fixed to a corner, which lets one test
// check both kinds of anchoring. In the gamepad test a single mapping object remembers the last
// state, so the order of its steps matters.
struct UiFixture {
    Engine eng;
    RectTransform* bar = nullptr;
    RectTransform* fill = nullptr;
    UiFixture() {
        rbtest::loadScene(eng, "layout", [this](Scene& s) {
            GameObject& canvas = s.createObject("mainCanvas");
            canvas.addComponent<Canvas>();
            auto& crt = canvas.addComponent<RectTransform>();
            crt.sizeDelta = {100, 100};  // ignored: a root canvas covers the screen
            GameObject& b = s.createObject("bar", &canvas);
            bar = &b.addComponent<RectTransform>();
            // Anchors and pivot all sit at the top left and y grows upwards, so at 1280x720 the
            // offset (20, -20) puts the top edge at 720 - 20 = 700 and the bottom edge at 700 - 30
            // = 670.
            bar->anchorMin = bar->anchorMax = {0, 1};
            bar->pivot = {0, 1};
            bar->anchoredPosition = {20, -20};
            bar->sizeDelta = {400, 30};
            GameObject& f = s.createObject("fill", &b);
            fill = &f.addComponent<RectTransform>();
            fill->anchorMin = {0, 0};
            fill->anchorMax = {1, 1};
            // With the anchors spread over the whole bar, this is a difference from the bar's
            // size: 400 - 6 = 394 wide, 3 units free on each side.
            fill->sizeDelta = {-6, -6};
        });
    }
};

}  // namespace

TEST(RenderLayout, BarKeepsItsCornerAndProportionsAtAnyWindowSize) {
    UiFixture f;
    struct Case {
        Vec2 screen;
        Rect bar;
    };
    const Case cases[] = {
        {{1280, 720}, {{20, 670}, {420, 700}}},
        {{2560, 1440}, {{40, 1340}, {840, 1400}}},  // twice the reference: everything doubles
    };
    for (const Case& c : cases) {
        const Rect r = f.bar->screenRect(c.screen);
        EXPECT_NEAR(r.min.x, c.bar.min.x, 1e-3) << c.screen.x;
        EXPECT_NEAR(r.min.y, c.bar.min.y, 1e-3) << c.screen.x;
        EXPECT_NEAR(r.max.x, c.bar.max.x, 1e-3) << c.screen.x;
        EXPECT_NEAR(r.max.y, c.bar.max.y, 1e-3) << c.screen.x;
        const Rect in = f.fill->screenRect(c.screen);
        // The margin scales with the window height: 3 at 720, 3 * 1440 / 720 = 6 at 1440.
        const float inset = 3 * c.screen.y / 720;
        EXPECT_NEAR(in.min.x, r.min.x + inset, 1e-3);
        EXPECT_NEAR(in.max.y, r.max.y - inset, 1e-3);
    }
}

TEST(RenderOrder, CamerasByAscendingDepthOnlyWhenActive) {
    Engine eng;
    Camera *arena = nullptr, *taunt = nullptr, *off = nullptr;
    rbtest::loadScene(eng, "cams", [&](Scene& s) {
        // Created before the arena camera although it has the greater depth, so a list left in
        // creation order would fail the test.
        taunt = &s.createObject("TauntCamera").addComponent<Camera>();
        taunt->depth = 1;
        arena = &s.createObject("StupidCamera").addComponent<Camera>();
        arena->depth = 0;
        GameObject& hidden = s.createObject("Hidden");
        off = &hidden.addComponent<Camera>();
        // The greatest depth of the three: if inactive cameras were listed, this one would come
        // last and the count would be 3.
        off->depth = 5;
        hidden.setActive(false);
    });
    RenderList list = gatherRenderList(*eng.scene());
    // An assertion that ends the test, since the lines below index the list.
    ASSERT_EQ(list.cameras.size(), 2u);
    EXPECT_EQ(list.cameras[0], arena);
    EXPECT_EQ(list.cameras[1], taunt);  // drawn last: over the arena camera
    taunt->gameObject().setActive(false);
    list = gatherRenderList(*eng.scene());
    ASSERT_EQ(list.cameras.size(), 1u);
    EXPECT_EQ(list.cameras[0], arena);
}

// A camera that keeps a wide screen's horizontal view: on 16:9 and on a narrower 4:3 screen the same
// point lies on the right edge, in the drawn picture, in screen points and along picked rays alike.
TEST(CameraView, ANarrowScreenKeepsTheWideHorizontalView) {
    Engine eng;
    Camera* cam = nullptr;
    rbtest::loadScene(eng, "cam", [&](Scene& s) { cam = &s.createObject("Camera").addComponent<Camera>(); });
    cam->fieldOfView = 40;
    cam->narrowestAspect = 16.0f / 9.0f;
    const float depth = 10;
    // Half of the 40 degree view is 20 degrees, so at depth 10 the half height is 10 * tan(20) =
    // 3.64 and the half width at 16:9 is 3.64 * 16 / 9 = 6.47. The camera keeps its default place
    // and looks along +z.
    const Vec3 rightEdge{depth * std::tan(glm::radians(20.0f)) * 16 / 9, 0, depth};
    // The aspects are 1.78, 1.33 and 2.4: the limit itself, one below it and one above it.
    for (const Vec2 screen : {Vec2{1280, 720}, Vec2{1024, 768}, Vec2{1920, 800}}) {
        const float aspect = screen.x / screen.y;
        const Vec3 p = cam->worldToScreenPoint(rightEdge, screen);
        const Vec4 clip = cam->projectionMatrix(aspect) * cam->viewMatrix() * Vec4(rightEdge, 1);
        const Ray ray = cam->screenPointToRay({p.x, p.y}, screen);
        // The small margin keeps 1280 / 720 in this branch whatever the float rounding.
        if (aspect <= 16.0f / 9.0f + 1e-3f) {  // 16:9 itself and narrower
            EXPECT_NEAR(p.x, screen.x, 0.5f) << screen.x << "x" << screen.y;
            EXPECT_NEAR(clip.x / clip.w, 1, 1e-4f);
        } else {  // wider screens keep the vertical view and see more at the sides
            // At 2.4 the half width is 3.64 * 2.4 = 8.74, so the point lies at 6.47 / 8.74 = 0.74
            // of the way from the middle to the edge, near x = 1671 of 1920.
            EXPECT_LT(p.x, screen.x - 1);
        }
        // Turns pixels into the clip range, 0 to -1 and the full width to 1, so that the matrices
        // and the screen point must agree on every screen.
        EXPECT_NEAR(clip.x / clip.w, p.x / screen.x * 2 - 1, 1e-4f);
        // The camera stands at the origin, so the normalized point is itself the direction the ray
        // should take.
        EXPECT_NEAR(glm::length(glm::normalize(rightEdge) - ray.direction), 0, 1e-4f);
    }
}

// Handedness follows the sign of the product of the three scales: 1 * 1 * -2 is negative and
// mirrors, -1 * -1 * 1 is positive and does not.
TEST(RenderOrder, NegativeScaleMirrorsAndTwoNegativesDoNot) {
    const struct {
        Vec3 scale;
        bool mirrored;
    } cases[] = {{{1, 1, 1}, false}, {{-1, 1, 1}, true}, {{1, 1, -2}, true}, {{-1, -1, 1}, false}};
    for (const auto& c : cases) EXPECT_EQ(mirrors(glm::scale(Mat4(1), c.scale)), c.mirrored) << c.scale.x << c.scale.z;
}

// A relative name keeps just its last part, so the "../../etc" is dropped, while an absolute path
// is taken as given. The dot inside "shot1.5" must survive as part of the name.
TEST(ScreenCapturePath, RelativeNamesGoToScreenshotsAndCannotLeaveIt) {
    const std::filesystem::path data = "/data";
    EXPECT_EQ(screenshotPath(data, "shot1.5.png"), "/data/screenshots/shot1.5.png");
    EXPECT_EQ(screenshotPath(data, "../../etc/x.png"), "/data/screenshots/x.png");
    EXPECT_EQ(screenshotPath(data, "/tmp/a.jpg"), "/tmp/a.jpg");
}

// A scancode without a mapping gives an empty optional, as Caps Lock shows.
TEST(SdlInput, KeysMapByScancode) {
    const struct {
        int scancode;
        std::optional<Key> key;
    } cases[] = {{SDL_SCANCODE_A, Key::A},        {SDL_SCANCODE_P, Key::P},          {SDL_SCANCODE_Z, Key::Z},
                 {SDL_SCANCODE_0, Key::Alpha0},   {SDL_SCANCODE_1, Key::Alpha1},     {SDL_SCANCODE_9, Key::Alpha9},
                 {SDL_SCANCODE_UP, Key::UpArrow}, {SDL_SCANCODE_LEFT, Key::LeftArrow}, {SDL_SCANCODE_F11, Key::F11},
                 {SDL_SCANCODE_ESCAPE, Key::Escape}, {SDL_SCANCODE_CAPSLOCK, std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(keyFromScancode(c.scancode), c.key) << c.scancode;
}

// The drawable has twice the window's size, so (10, 20) becomes (20, 40) from the top left;
// counted from the bottom, y is 720 - 40 = 680.
TEST(SdlInput, WindowPointsBecomeBottomLeftDrawablePixels) {
    const WindowGeometry hidpi{{640, 360}, {1280, 720}};
    const Vec2 p = toDrawablePixels({10, 20}, hidpi);
    EXPECT_FLOAT_EQ(p.x, 20);
    EXPECT_FLOAT_EQ(p.y, 680);
}

TEST(GamepadMapping, StickAndDpadFeedAxesButtonsFeedVirtualButtonsOnChangeOnly) {
    GamepadMapping m;
    PadState s;
    s.stickX = 0.1f;  // inside the dead zone
    s.dpadUp = true;
    s.south = true;
    auto out = m.update(s);
    // Three events and no "Horizontal" among them: the stick's 0.1 counts as rest. The axis comes
    // before the buttons, and the indexes below rely on that order.
    ASSERT_EQ(out.events.size(), 3u);
    EXPECT_EQ(out.events[0].name, "Vertical");
    EXPECT_FLOAT_EQ(out.events[0].value, 1);
    EXPECT_EQ(out.events[1].name, "fist");
    EXPECT_EQ(out.events[1].phase, ScriptEvent::Phase::Down);
    EXPECT_EQ(out.events[2].name, kSubmitButton);  // south presses the menus' focus too
    EXPECT_EQ(out.events[2].phase, ScriptEvent::Phase::Down);
    EXPECT_TRUE(m.update(s).events.empty());  // nothing changed
    // The d-pad stays up, so "Vertical" is not sent again; the two releases below are the pair
    // that south pressed.
    s.stickX = -1;
    s.south = false;
    s.north = true;
    out = m.update(s);
    ASSERT_EQ(out.events.size(), 3u);
    EXPECT_EQ(out.events[0].name, "Horizontal");
    EXPECT_FLOAT_EQ(out.events[0].value, -1);
    EXPECT_EQ(out.events[1].phase, ScriptEvent::Phase::Up);
    EXPECT_EQ(out.events[2].phase, ScriptEvent::Phase::Up);
    ASSERT_EQ(out.calls.size(), 1u);
    EXPECT_EQ(out.calls[0], std::vector<std::string>{kSpellMethod});
    s.start = true;
    // North is still held, yet the one call belongs to start: a held button does not repeat its
    // call.
    out = m.update(s);
    ASSERT_EQ(out.calls.size(), 1u);  // start puts the controls card away, else pauses, else resumes
    EXPECT_EQ(out.calls[0], (std::vector<std::string>{kHideControlsMethod, kPauseMethod, kResumeMethod}));
    // Start's release falls into the same update as the press of back, and the count of one below
    // shows that it sends no event.
    s.start = false;
    for (bool held : {true, false}) {  // back is Escape: down, then up
        s.back = held;
        out = m.update(s);
        ASSERT_EQ(out.events.size(), 1u);
        EXPECT_EQ(out.events[0].kind, ScriptEvent::Kind::Key);
        EXPECT_EQ(out.events[0].key, Key::Escape);
        EXPECT_EQ(out.events[0].phase, held ? ScriptEvent::Phase::Down : ScriptEvent::Phase::Up);
    }
}

// Comments may stand before the seed line, but the first event ends the search, and a negative
// number is refused, not wrapped to a large unsigned one.
TEST(Recording, SeedLineReadsBackAndOnlyAtTheHead) {
    EXPECT_EQ(recordedSeed(seedLine(4242) + "\n10 key down A\n"), 4242u);
    EXPECT_EQ(recordedSeed("# a comment\n# seed 7\n1 quit\n"), 7u);
    EXPECT_EQ(recordedSeed("1 quit\n# seed 7\n"), std::nullopt);
    EXPECT_EQ(recordedSeed("# seed -3\n"), std::nullopt);
}

TEST(Recording, LiveEventsFormatAndParseBackToTheSameInput) {
    std::vector<ScriptEvent> live;
    auto add = [&](ScriptEvent e) { live.push_back(e); };
    ScriptEvent k;
    k.frame = 3;
    k.kind = ScriptEvent::Kind::Key;
    k.key = Key::UpArrow;
    add(k);
    ScriptEvent a;
    a.frame = 4;
    a.kind = ScriptEvent::Kind::Axis;
    a.name = "Horizontal";
    a.value = -0.625f;
    add(a);
    ScriptEvent p;
    p.frame = 9;
    p.kind = ScriptEvent::Kind::Touch;
    p.finger = 2;
    p.phase = ScriptEvent::Phase::Move;
    // 12.5, like the axis value -0.625, is exact in binary, so the exact comparison of positions
    // below does not trip over rounding.
    p.position = {12.5f, 700};
    add(p);
    std::string text = seedLine(99) + "\n";
    for (const auto& e : live) text += formatScriptEvent(e) + "\n";
    const auto back = parseInputScript(text);
    // The seed line must not turn into an event of its own, or the count would be 4 instead of 3.
    ASSERT_EQ(back.size(), live.size());
    // Every field is compared for every kind, so those a kind does not use, such as the name of a
    // key event, must come back with their defaults.
    for (std::size_t i = 0; i < live.size(); ++i) {
        EXPECT_EQ(back[i].frame, live[i].frame);
        EXPECT_EQ(back[i].kind, live[i].kind);
        EXPECT_EQ(back[i].phase, live[i].phase);
        EXPECT_EQ(back[i].key, live[i].key);
        EXPECT_EQ(back[i].name, live[i].name);
        EXPECT_FLOAT_EQ(back[i].value, live[i].value);
        EXPECT_EQ(back[i].finger, live[i].finger);
        EXPECT_EQ(back[i].position, live[i].position);
    }
    EXPECT_EQ(recordedSeed(text), 99u);
}
