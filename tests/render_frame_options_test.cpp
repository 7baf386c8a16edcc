// The renderer's savings for slow GPUs (the browser's profile): a 3D view that stands still is
// shown again from its buffer instead of being drawn, and anything that changes draws it afresh.
#include <gtest/gtest.h>

#include <cstdlib>

#include "TestEngine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/GlContext.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Mesh.h"
#include "platform/render/OffscreenTarget.h"

using namespace rb;

namespace {

// Each test draws one red quad through the renderer into an offscreen target, reads back the
// centre pixel, and can ask the renderer how many draw calls that frame took. The fixture opens
// the GL context first, then builds the engine, its renderer and the scene, and keeps a pointer to
// the quad's transform so that a test can move it between two draws.
constexpr Vec2 kSize{160, 90};

// The index order gives the facing: for the first triangle (b - a) x (c - a) = (0, 1, 0) x (1, 1,
// 0) = (0, 0, -1), towards the camera at z = -3 and in line with the stored normals.
std::shared_ptr<MeshData> redQuadFacingTheCamera() {
    auto m = std::make_shared<MeshData>();
    m->positions = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
    m->normals.assign(4, {0, 0, -1});
    m->colors.assign(4, {1, 0, 0});
    m->indices = {0, 1, 2, 0, 2, 3};
    return m;
}

struct StillScene : ::testing::Test {
    // Declared before the engine because members are destroyed in reverse order: the context must
    // outlive the renderer handed to the engine.
    std::unique_ptr<GlContext> ctx;
    Engine eng;
    GlRenderer* renderer = nullptr;
    Transform* quad = nullptr;
    void SetUp() override {
        // Has to be set before the context is opened; the last argument replaces a value already
        // in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string err;
        WindowSettings ws;
        ws.width = static_cast<int>(kSize.x);
        ws.height = static_cast<int>(kSize.y);
        ws.hidden = true;
        ws.vsync = false;
        ctx = GlContext::open(ws, err);
        // The skip returns from SetUp at once, so the renderer and the quad stay null, and gtest
        // does not run the test body.
        if (!ctx) GTEST_SKIP() << "no offscreen GL context here: " << err;
        eng.setScreenSize(kSize);
        renderer = &eng.addSystem(std::make_unique<GlRenderer>(nullptr, false));
        rbtest::loadScene(eng, "still", [&](Scene& s) {
            s.createObject("StupidCamera").addComponent<Camera>().transform().setPosition({0, 0, -3});
            GameObject& o = s.createObject("quad");
            auto& mr = o.addComponent<MeshRenderer>();
            mr.mesh = redQuadFacingTheCamera();
            mr.castShadows = false;
            quad = &o.transform();
        });
    }
    // Draws a frame into `target` and tells whether its middle is the quad's red.
    bool redInTheMiddle(const OffscreenTarget& target, const FrameOptions& options) {
        renderer->drawFrame(*eng.scene(), kSize, target.framebuffer(), options);
        const auto px = target.readPixels();  // bottom-up RGBA
        // Four bytes a pixel: (45 * 160 + 80) * 4 = byte 29120, the pixel at column 80 of row 45.
        const auto* p = &px[(static_cast<std::size_t>(45) * 160 + 80) * 4];
        return p[0] > 100 && p[1] < 60 && p[2] < 60;
    }
};

}  // namespace

TEST_F(StillScene, IsShownAgainUntilAPieceMoves) {
    const OffscreenTarget target(static_cast<int>(kSize.x), static_cast<int>(kSize.y));
    const FrameOptions keep{1.0f, 1, true};
    EXPECT_TRUE(redInTheMiddle(target, keep));
    EXPECT_GT(renderer->lastFrame().drawCalls, 0);
    EXPECT_TRUE(redInTheMiddle(target, keep));
    EXPECT_EQ(renderer->lastFrame().drawCalls, 0);  // nothing drawn: the last view shown again
    // The quad now spans x from 1.5 to 2.5, clear of the view's middle at x = 0.
    quad->setPosition({2, 0, 0});
    EXPECT_FALSE(redInTheMiddle(target, keep));
    EXPECT_GT(renderer->lastFrame().drawCalls, 0);
}

TEST_F(StillScene, ASmallerSceneIsStretchedOverTheWholeFrame) {
    const OffscreenTarget target(static_cast<int>(kSize.x), static_cast<int>(kSize.y));
    // At half size the scene measures 80 by 45, so without stretching it from the corner, pixel
    // (80, 45) would lie just outside it.
    EXPECT_TRUE(redInTheMiddle(target, {0.5f, 1, false}));
    EXPECT_TRUE(redInTheMiddle(target, {0.5f, 1, true}));
    quad->setPosition({2, 0, 0});
    EXPECT_FALSE(redInTheMiddle(target, {0.5f, 1, true}));
}
