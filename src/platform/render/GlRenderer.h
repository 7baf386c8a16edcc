#pragma once
// The GL renderer, run at the render stage of every frame: for each active camera by depth it
// draws the sky, the meshes (lit by the sun with a shadow map, fogged with distance) and the
// particles, then the interface canvases on top. It also serves the screen captures of the frame.
// It needs a current GL context for its whole life.
#include <memory>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/render/GlShader.h"
#include "platform/render/RenderOrder.h"

namespace rb {

class GlScreenCapture;
class MeshBatch;
class UiPainter;

struct FrameStats {
    int drawCalls = 0;
    long triangles = 0;
};

// The colours of the sky, which also light and fog the scene.
struct SkyLook {
    Vec3 top{0.20f, 0.45f, 0.85f};      // linear
    Vec3 horizon{0.72f, 0.84f, 0.95f};
    Vec3 ground{0.30f, 0.32f, 0.30f};
    float fogStart = 35, fogEnd = 160;  // metres
};

class GlRenderer : public EngineSystem {
public:
    // `presents`: draws every frame into the window; otherwise only the captures are drawn.
    GlRenderer(GlScreenCapture* capture, bool presents);
    ~GlRenderer() override;

    void render(Scene& scene) override;
    // Draws the scene into framebuffer `fbo` (0: the window) of `size` pixels.
    void drawFrame(const Scene& scene, Vec2 size, unsigned fbo);
    const FrameStats& lastFrame() const { return stats_; }
    SkyLook sky;

private:
    struct MeshBounds;
    struct ShadowSetup;
    const MeshBounds& bounds(const MeshRenderer& mr);
    void updateBatches(const RenderList& list);
    ShadowSetup shadowPass(const RenderList& list, const Vec3& sunDir);
    void drawCamera(const RenderList& list, const Camera& cam, Vec2 size, const ShadowSetup& shadow, const Vec3& sunDir);
    void drawBatch(const MeshBatch& batch);
    void drawParticles(const RenderList& list, const Camera& cam, const Mat4& viewProj);
    void serveCaptures(const Scene& scene);

    GlScreenCapture* capture_;
    bool presents_;
    std::unique_ptr<UiPainter> ui_;
    GlShader meshShader_, shadowShader_, skyShader_, particleShader_;
    std::unordered_map<const MeshData*, MeshBounds> bounds_;
    std::unique_ptr<MeshBatch> opaque_, transparent_;  // drawn in two or four calls a camera
    unsigned emptyVao_ = 0, particleVao_ = 0, particleVbo_ = 0;
    unsigned shadowFbo_ = 0, shadowTex_ = 0;
    FrameStats stats_;
};

}  // namespace rb
