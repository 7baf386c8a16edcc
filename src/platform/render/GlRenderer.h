#pragma once
// The GL renderer, run at the render stage of every frame: for each active camera by depth it
// draws the meshes (lit by the sun with a shadow map, fogged with distance), the sky behind them
// and the particles, then the interface canvases on top. Where the profile allows, the 3D part is
// drawn with cheaper shadows (QualityDetail.h) and smaller while frames run late (QualityLadder).
// It also serves the screen captures of the frame, always whole and at full size. It needs a
// current GL context (with a stencil buffer, for the projected shadows) for its whole life.
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/GlShader.h"
#include "platform/render/RenderOrder.h"
#include "platform/render/QualityLadder.h"

namespace rb {

class GlScreenCapture;
class MeshBatch;
class OffscreenTarget;
class SkyDome;
class UiPainter;

struct FrameStats {
    int drawCalls = 0;
    long triangles = 0;        // of the view, the interface and the particles
    long shadowTriangles = 0;  // drawn into the sun's shadow map (0 when the last one served)
};

// The colours of the sky, which also light and fog the scene.
struct SkyLook {
    Vec3 top{0.20f, 0.45f, 0.85f};      // linear
    Vec3 horizon{0.72f, 0.84f, 0.95f};
    Vec3 ground{0.30f, 0.32f, 0.30f};
    float fogStart = 35, fogEnd = 160;  // metres
};

// How a frame may save work (the profile's choices); the defaults draw all of it afresh.
struct FrameOptions {
    float sceneScale = 1.0f;          // the 3D part at this fraction of the size a side, stretched
    int shadowRefreshFrames = 1;      // the sun's shadow map drawn anew every this many frames
    bool keepUnchangedScene = false;  // an unchanged 3D part is shown again from its buffer
    int quality = 0;                  // what is left out (quality::kFull: nothing)
    bool cornerLighting = false;      // pieces lit a corner at a time (GlProfile)
};

class GlRenderer : public EngineSystem {
public:
    // `presents`: draws every frame into the window; otherwise only the captures are drawn.
    GlRenderer(GlScreenCapture* capture, bool presents);
    ~GlRenderer() override;

    void render(Scene& scene) override;
    void sceneUnloading(Scene&) override { ladder_.newScene(); }
    // Draws the scene into framebuffer `fbo` (0: the window) of `size` pixels.
    void drawFrame(const Scene& scene, Vec2 size, unsigned fbo, const FrameOptions& options = {});
    const FrameStats& lastFrame() const { return stats_; }
    // The fraction of the window's size a side the 3D scene is drawn at now, and what is left out.
    float sceneScale() const { return ladder_.sceneScale(); }
    int quality() const { return ladder_.quality(); }
    // For tools: draws at rung `rung` of the profile's ladder from now on (negative: as frames allow).
    void holdRung(int rung) { ladder_.hold(rung); }
    // The frames stood still (the page was hidden): the gap before the next one is no verdict on
    // how fast they are drawn.
    void framesPaused() { ladder_.pause(); }
    SkyLook sky;

private:
    struct MeshBounds;
    struct ShadowSetup {
        bool enabled = false;
        Mat4 lightViewProj{1.0f};
    };
    const MeshBounds& bounds(const MeshRenderer& mr);
    void updateBatches(const RenderList& list, int quality);
    // The batch the shadow map is drawn from at `quality`.
    const MeshBatch& shadowCasters(int quality) const;
    ShadowSetup shadowPass(const RenderList& list, const Vec3& sunDir, int quality);
    // The pieces that are not scenery thrown flat onto the ground, darkening each pixel once.
    void drawProjectedShadows(const Mat4& viewProj, const Vec3& sunDir, const Vec3& sunLight, float ambient);
    // The shadow map for this frame: drawn now, or the last one while it may serve.
    ShadowSetup currentShadow(const RenderList& list, const Vec3& sunDir, int refreshFrames, int quality);
    // (Re)allocates the shadow map at `texels` a side.
    void sizeShadowMap(int texels);
    void drawCamera(const RenderList& list, const Camera& cam, Vec2 size, const ShadowSetup& shadow, const Vec3& sunDir,
                    const GlShader& meshShader, bool projectedShadows, bool cornerLighting);
    // The meshes' program at `quality`: lit a pixel at a time, or a corner at a time (built on first use).
    const GlShader& meshShaderFor(int quality, bool cornerLighting);
    // The 3D part: shadow map, then every camera, into `fbo` of `size` pixels.
    void drawScene(const RenderList& list, const Vec3& sunDir, unsigned fbo, Vec2 size, const FrameOptions& options);
    // The sky worked out a pixel at a time, or `byCorners` as a dome of coloured corners.
    void drawSky(const Mat4& viewProj, const Vec3& sunDir, bool byCorners);
    Mat4 viewProjection(const Camera& cam, Vec2 size) const;
    // What the 3D part is drawn from, flattened into numbers (into nextSceneKey_), or false when it
    // holds particles, which live from frame to frame.
    bool sceneKey(const RenderList& list, const Vec3& sunDir, Vec2 size, int quality);
    // The size of the 3D part drawn at `sceneScale` of `size` a side.
    static Vec2 scaledSize(Vec2 size, float sceneScale);
    // The buffer the 3D part is drawn into at `sceneSize`; null: straight into the frame.
    const OffscreenTarget* sceneTarget(Vec2 sceneSize);
    void stretchToFramebuffer(const OffscreenTarget& from, Vec2 size, unsigned fbo);
    void drawBatch(const MeshBatch& batch);
    void drawParticles(const RenderList& list, const Camera& cam, const Mat4& viewProj);
    void serveCaptures(const Scene& scene);

    GlScreenCapture* capture_;
    bool presents_;
    std::unique_ptr<UiPainter> ui_;
    GlShader meshShader_, vertexLitShader_, unshadowedShader_, shadowShader_, skyShader_, particleShader_, stretchShader_,
        projectedShadowShader_;
    std::unordered_map<const MeshData*, MeshBounds> bounds_;
    std::unique_ptr<MeshBatch> opaque_, transparent_;  // drawn in two or four calls a camera
    std::unique_ptr<SkyDome> skyDome_;                  // made when first drawn
    // The opaque pieces that are not scenery: what casts shadows from quality::kMovingShadowsOnly on.
    std::unique_ptr<MeshBatch> movingCasters_;
    std::optional<float> groundHeight_;  // the top of the pieces marked as ground this frame, if any
    unsigned emptyVao_ = 0, particleVao_ = 0, particleVbo_ = 0;
    unsigned shadowFbo_ = 0, shadowTex_ = 0;
    int shadowTexels_ = 0;
    struct {
        ShadowSetup setup;
        int age = 0;          // frames since it was drawn
        int batchBuild = -1;  // the casters' batch's build it was drawn from
        int quality = -1;     // the quality it was drawn at
    } shadow_;
    QualityLadder ladder_;
    std::unique_ptr<OffscreenTarget> sceneTarget_;
    // What the buffer's 3D part was drawn from (empty: nothing usable), the last frame's, and this one's.
    std::vector<float> bufferKey_, lastKey_, nextSceneKey_;
    double lastPresentAt_ = -1;  // seconds, steady clock: when the last frame was drawn
    FrameStats stats_;
};

}  // namespace rb
