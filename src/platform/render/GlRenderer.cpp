#include "platform/render/GlRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Log.h"
#include "platform/render/GlScreenCapture.h"
#include "platform/render/MeshBatch.h"
#include "platform/render/GlProfile.h"
#include "platform/render/OffscreenTarget.h"
#include "platform/render/QualityDetail.h"
#include "platform/render/SceneShaders.h"
#include "platform/render/SkyDome.h"
#include "platform/render/UiPainter.h"

namespace rb {
namespace {

constexpr float kMaxShadowRadius = 30.0f;  // metres of scene the shadow map covers at most
constexpr float kMinShadowRadius = 0.5f;
// Fitted round the fighters alone, the map still reaches the ground their shadows fall on.
constexpr float kMinMovingShadowRadius = 2.0f;
constexpr Vec3 kDefaultSunDir{0.35f, -0.85f, 0.4f};
constexpr int kPieceUnit = 1;              // texture unit of the batches' piece data
constexpr float kProjectedShadowLift = 0.02f;  // metres above the ground: clear of its depth
// The ground's colour the projected shadows are measured on: a light one, like the path's (the
// ratio of shade to sun hardly depends on it).
constexpr float kGroundGrey = 0.75f;

// Display colour to linear light by the usual 2.2 power, so 0.5 becomes about 0.22; alpha is
// dropped.
Vec3 linear(const Color& c) { return {std::pow(c.r, 2.2f), std::pow(c.g, 2.2f), std::pow(c.b, 2.2f)}; }

// The quality mark that holds for a piece: its object's, else the nearest above it.
const QualityDetail* detailOf(const MeshRenderer& mr) {
    // The walk starts at the piece's own object, so a mark there overrides one on its parent.
    for (const GameObject* o = &mr.gameObject(); o; o = o->parent())
        if (const auto* d = o->getComponent<QualityDetail>()) return d;
    return nullptr;
}

// The batched meshes' vertex shader after `defines` (lines of #define): the piece table, the light
// and the body.
std::string meshShaderSource(const char* defines) {
    // The defines go first because they only affect the text after them.
    return std::string(defines) + shaders::kPieceFetch + shaders::kSurfaceLight + shaders::kMeshVertex;
}

// Uses the same alpha limit as updateBatches: a piece at 0.99 is drawn as transparent and casts
// nothing.
bool castsShadow(const MeshRenderer& mr) { return mr.castShadows && mr.color.a >= 1.0f; }

bool isGround(const MeshRenderer& mr) {
    const QualityDetail* d = detailOf(mr);
    return d && d->ground;
}

// The lit colour's finish as the mesh shader gives it (the filmic shoulder, then sRGB), for one channel.
float finished(float linearValue) { return std::pow(linearValue / (1.0f + 0.15f * linearValue), 1 / 2.2f); }

// The ground's colour in the shade over its colour in the sun, per channel: what the projected
// shadows multiply the ground by.
Vec3 groundShade(const Vec3& sunDir, const Vec3& sunLight, float ambient, const Vec3& skyTop) {
    const float ndl = std::max(-sunDir.y, 0.0f);  // the ground faces up
    Vec3 ratio;
    for (int c = 0; c < 3; ++c) {
        const float shaded = kGroundGrey * skyTop[c] * ambient;
        const float lit = shaded + kGroundGrey * sunLight[c] * ndl;
        ratio[c] = lit > 0 ? finished(shaded) / finished(lit) : 1.0f;
    }
    return ratio;
}

// A piece that casts a shadow at kMovingShadowsOnly: one that is not scenery.
bool movingCaster(const MeshRenderer& mr) {
    const QualityDetail* d = detailOf(mr);
    return castsShadow(mr) && !(d && d->scenery);
}

int shadowMapTexels(int quality) {
    const int full = glProfile().shadowMapTexels;
    return quality >= quality::kSmallShadowMap ? full / 2 : full;
}

}  // namespace

// Box of a mesh in its own space. The weak pointer notices when the mesh is gone without keeping
// it alive.
struct GlRenderer::MeshBounds {
    std::weak_ptr<const MeshData> source;
    Vec3 min{0}, max{0};
};

GlRenderer::GlRenderer(GlScreenCapture* capture, bool presents)
    : capture_(capture),
      presents_(presents),
      ui_(std::make_unique<UiPainter>()),
      meshShader_(meshShaderSource(""), std::string(shaders::kSurfaceLight) + shaders::kMeshFragment),
      shadowShader_(std::string(shaders::kPieceFetch) + shaders::kShadowVertex, shaders::kShadowFragment),
      skyShader_(shaders::kSkyVertex, std::string(shaders::kSkyColour) + shaders::kSkyFragment),
      particleShader_(shaders::kParticleVertex, shaders::kParticleFragment),
      stretchShader_(shaders::kStretchVertex, shaders::kStretchFragment),
      projectedShadowShader_(std::string(shaders::kPieceFetch) + shaders::kProjectedShadowVertex,
                             shaders::kProjectedShadowFragment),
      opaque_(std::make_unique<MeshBatch>()),
      transparent_(std::make_unique<MeshBatch>()),
      movingCasters_(std::make_unique<MeshBatch>()),
      ladder_(glProfile().ladder) {
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleVbo_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    constexpr GLsizei stride = 10 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glBindVertexArray(0);

    glGenTextures(1, &shadowTex_);
    sizeShadowMap(glProfile().shadowMapTexels);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    glDrawBuffers(0, nullptr);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// New storage loses the old depths, so after the constructor this is called only where the map is
// about to be redrawn. The texture keeps its name, and so stays attached to shadowFbo_.
void GlRenderer::sizeShadowMap(int texels) {
    if (texels == shadowTexels_) return;
    shadowTexels_ = texels;
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    // 16 bits a texel: steps of 1/65536 of the sun's depth range are far finer than the shadow bias,
    // and a software renderer keeps half the memory for it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, texels, texels, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
                 nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
}

GlRenderer::~GlRenderer() {
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowTex_);
    glDeleteBuffers(1, &particleVbo_);
    glDeleteVertexArrays(1, &particleVao_);
    glDeleteVertexArrays(1, &emptyVao_);
}

void GlRenderer::render(Scene& scene) {
    if (capture_ && capture_->pending()) serveCaptures(scene);
    if (!presents_) return;
    if (!ladder_.fixed()) {
        const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        if (lastPresentAt_ >= 0) ladder_.frameDrawn(now - lastPresentAt_, now);
        lastPresentAt_ = now;
    }
    const GlProfile& profile = glProfile();
    drawFrame(scene, scene.engine().screenSize(), 0,
              {ladder_.sceneScale(), profile.shadowRefreshFrames, profile.keepsUnchangedScene, ladder_.quality(),
               profile.cornerLighting});
}

void GlRenderer::serveCaptures(const Scene& scene) {
    const Vec2 screen = scene.engine().screenSize();
    for (const auto& req : capture_->takeRequests()) {
        // The screen size is cut to whole pixels before it is scaled: 1280 x 720 at scale 2 gives
        // 2560 x 1440. A size that GL cannot provide skips this request only.
        const int w = static_cast<int>(screen.x) * req.scale, h = static_cast<int>(screen.y) * req.scale;
        const OffscreenTarget target(w, h);
        if (!target.complete()) {
            log(LogLevel::Warning, "Screenshot skipped: no offscreen buffer of " + std::to_string(w) + "x" + std::to_string(h));
            continue;
        }
        drawFrame(scene, {static_cast<float>(w), static_cast<float>(h)}, target.framebuffer());
        GlScreenCapture::writeImage(req.file, w, h, target.readPixels());
    }
}

// Measured once for each mesh and kept under its address, to avoid walking all its positions every
// frame. Positions changed later inside the same mesh are therefore not noticed.
const GlRenderer::MeshBounds& GlRenderer::bounds(const MeshRenderer& mr) {
    auto& slot = bounds_[mr.mesh.get()];
    // A new mesh at the address of a freed one is measured afresh.
    if (slot.source.lock() == mr.mesh) return slot;
    slot.source = mr.mesh;
    // Starts inside out, so that the first position sets both ends.
    slot.min = Vec3(std::numeric_limits<float>::max());
    slot.max = Vec3(std::numeric_limits<float>::lowest());
    for (const Vec3& p : mr.mesh->positions) {
        slot.min = glm::min(slot.min, p);
        slot.max = glm::max(slot.max, p);
    }
    return slot;
}

// The one place that picks the batch, so the rebuild count that currentShadow watches belongs to
// the batch shadowPass draws.
const MeshBatch& GlRenderer::shadowCasters(int quality) const {
    return quality >= quality::kMovingShadowsOnly ? *movingCasters_ : *opaque_;
}

// Fits the light's view, then draws the casters' depth into the map. With the sun's shadows off,
// or no caster, it returns a disabled setup and leaves the map alone. A scene without a sun still
// casts, along the default direction.
GlRenderer::ShadowSetup GlRenderer::shadowPass(const RenderList& list, const Vec3& sunDir, int quality) {
    ShadowSetup s;
    if (list.sun && !list.sun->shadows) return s;
    // Fit the light's box around the pieces (only the moving casters where only they cast), at most
    // kMaxShadowRadius around the first camera's view.
    const bool movingOnly = quality >= quality::kMovingShadowsOnly;
    Vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const MeshRenderer* mr : list.meshes) {
        // At other levels the pieces that only receive shadows count for the fit too, or their
        // ground could lie outside the map.
        if (movingOnly && !movingCaster(*mr)) continue;
        const MeshBounds& g = bounds(*mr);
        const Mat4 m = mr->transform().localToWorld();
        // The bits of i choose the corner: 5 is max x, min y, max z. All eight are needed, since a
        // rotation can make any of them the outermost.
        for (int i = 0; i < 8; ++i) {
            const Vec3 corner((i & 1) ? g.max.x : g.min.x, (i & 2) ? g.max.y : g.min.y, (i & 4) ? g.max.z : g.min.z);
            const Vec3 w = Vec3(m * Vec4(corner, 1));
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
        }
    }
    // Asked separately because the box above may come from pieces that cast nothing.
    const bool anyCaster = std::any_of(list.meshes.begin(), list.meshes.end(), [&](const MeshRenderer* mr) {
        return movingOnly ? movingCaster(*mr) : castsShadow(*mr);
    });
    if (!anyCaster) return s;
    Vec3 center = (lo + hi) * 0.5f;
    // Half the diagonal, so the sphere holds the box whatever way the sun shines: extents of 6, 8
    // and 0 give a radius of 5.
    float radius = glm::length(hi - lo) * 0.5f;
    if (radius > kMaxShadowRadius && !list.cameras.empty()) {
        const Transform& t = list.cameras.front()->transform();
        // Centred 18 metres ahead of the camera (30 * 0.6), so most of the map is spent on what
        // lies in front of it.
        center = t.position() + t.forward() * kMaxShadowRadius * 0.6f;
        radius = kMaxShadowRadius;
    }
    // A floor under the radius: zero would leave the projection below dividing by zero.
    radius = std::max(radius, movingOnly ? kMinMovingShadowRadius : kMinShadowRadius);
    // The up vector must not run along the view direction, so a sun almost straight overhead uses
    // z instead.
    const Vec3 up = std::abs(sunDir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    // The eye stands two radii towards the sun and the depth range is four. For a radius of 5 the
    // sphere lies 5 to 15 metres into a range of 20, which leaves room for casters outside it on
    // either side.
    const Mat4 view = glm::lookAtLH(center - sunDir * radius * 2.0f, center, up);
    const Mat4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, radius * 4.0f);
    s.lightViewProj = proj * view;
    s.enabled = true;

    sizeShadowMap(shadowMapTexels(quality));
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowTexels_, shadowTexels_);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    shadowShader_.use();
    shadowShader_.set("uLightViewProj", s.lightViewProj);
    shadowShader_.set("uPieces", kPieceUnit);
    const MeshBatch& casters = shadowCasters(quality);
    casters.bindPieces(kPieceUnit);
    const auto counted = [&](long triangles) {
        if (triangles == 0) return;
        ++stats_.drawCalls;
        stats_.shadowTriangles += triangles;
    };
    if (glProfile().shadowFromBackFaces) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        // Mirrored pieces have their winding reversed, so they are drawn apart with the opposite
        // front face; otherwise the wrong side would be culled.
        for (const bool mirrored : {false, true}) {
            glFrontFace(mirrored ? GL_CCW : GL_CW);
            counted(casters.draw(mirrored));
        }
        glCullFace(GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);  // both sides cast: thin and open pieces shadow too
        counted(casters.drawAll());
    }
    return s;
}

void GlRenderer::drawFrame(const Scene& scene, Vec2 size, unsigned fbo, const FrameOptions& options) {
    stats_ = {};
    const RenderList list = gatherRenderList(scene);
    updateBatches(list, options.quality);
    const Vec3 sunDir = list.sun ? glm::normalize(list.sun->transform().forward()) : glm::normalize(kDefaultSunDir);
    const bool scaled = options.sceneScale < 1.0f;
    const Vec2 sceneSize = scaled ? scaledSize(size, options.sceneScale) : size;
    // A view that stands still is drawn once more into its buffer, then shown from there; one that
    // moves goes straight into the frame, unless it is drawn smaller and must be stretched.
    bool still = false;
    if (options.keepUnchangedScene) {
        still = sceneKey(list, sunDir, sceneSize, options.quality) && nextSceneKey_ == lastKey_;
        std::swap(lastKey_, nextSceneKey_);  // a view with particles leaves an empty key: never still
    }
    const OffscreenTarget* target = scaled || still ? sceneTarget(sceneSize) : nullptr;
    const bool shownAgain = target && still && lastKey_ == bufferKey_;
    if (!target) {
        drawScene(list, sunDir, fbo, size, options);
    } else if (!shownAgain) {
        drawScene(list, sunDir, target->framebuffer(), sceneSize, options);
        bufferKey_ = options.keepUnchangedScene ? lastKey_ : std::vector<float>{};
    }
    if (target) stretchToFramebuffer(*target, size, fbo);
    ui_->draw(scene, size, stats_);
}

void GlRenderer::drawScene(const RenderList& list, const Vec3& sunDir, unsigned fbo, Vec2 size,
                           const FrameOptions& options) {
    const ShadowSetup shadow = currentShadow(list, sunDir, options.shadowRefreshFrames, options.quality);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, static_cast<GLsizei>(size.x), static_cast<GLsizei>(size.y));
    glClearColor(std::pow(sky.horizon.x, 1 / 2.2f), std::pow(sky.horizon.y, 1 / 2.2f), std::pow(sky.horizon.z, 1 / 2.2f), 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const GlShader& meshShader = meshShaderFor(options.quality, options.cornerLighting);
    const bool projected = options.quality >= quality::kProjectedShadows && groundHeight_ && !movingCasters_->empty();
    for (const Camera* cam : list.cameras)
        drawCamera(list, *cam, size, shadow, sunDir, meshShader, projected, options.cornerLighting);
}

bool GlRenderer::sceneKey(const RenderList& list, const Vec3& sunDir, Vec2 size, int quality) {
    // Particles live from frame to frame; a scene with any is drawn every frame.
    const bool particles = std::any_of(list.emitters.begin(), list.emitters.end(),
                                       [](const ParticleEmitter* e) { return !e->particles().empty(); });
    if (particles) {
        nextSceneKey_.clear();
        return false;
    }
    // Everything else the 3D part is drawn from, flattened into numbers.
    std::vector<float>& key = nextSceneKey_;
    key.clear();
    for (const Camera* cam : list.cameras) {
        const Mat4 vp = viewProjection(*cam, size);
        key.insert(key.end(), &vp[0][0], &vp[0][0] + 16);
        const Vec3 eye = cam->transform().position();
        key.insert(key.end(), {eye.x, eye.y, eye.z, cam->clearsBackground ? 1.0f : 0.0f});
    }
    key.insert(key.end(), {static_cast<float>(opaque_->rebuilds()), static_cast<float>(transparent_->rebuilds()),
                           static_cast<float>(quality), sunDir.x, sunDir.y, sunDir.z});
    if (list.sun) {
        const Light& sun = *list.sun;
        key.insert(key.end(), {sun.color.r, sun.color.g, sun.color.b, sun.intensity, sun.ambient, sun.shadows ? 1.0f : 0.0f});
    }
    key.insert(key.end(), {sky.top.x, sky.top.y, sky.top.z, sky.horizon.x, sky.horizon.y, sky.horizon.z, sky.ground.x,
                           sky.ground.y, sky.ground.z, sky.fogStart, sky.fogEnd});
    key.insert(key.end(), opaque_->pieceData().begin(), opaque_->pieceData().end());
    key.insert(key.end(), transparent_->pieceData().begin(), transparent_->pieceData().end());
    return true;
}

GlRenderer::ShadowSetup GlRenderer::currentShadow(const RenderList& list, const Vec3& sunDir, int refreshFrames,
                                                 int quality) {
    if (quality >= quality::kProjectedShadows) {
        shadow_ = {{}, 0, -1, quality};
        return shadow_.setup;
    }
    // The map of the frame before serves while the same pieces are drawn: it lags only what moved.
    const int build = shadowCasters(quality).rebuilds();
    const bool reuse = ++shadow_.age < refreshFrames && shadow_.batchBuild == build && shadow_.quality == quality;
    if (reuse) return shadow_.setup;
    shadow_ = {shadowPass(list, sunDir, quality), 0, build, quality};
    return shadow_.setup;
}

Vec2 GlRenderer::scaledSize(Vec2 size, float sceneScale) {
    const float scale = std::min(sceneScale, 1.0f);
    return {std::max(1.0f, std::round(size.x * scale)), std::max(1.0f, std::round(size.y * scale))};
}

const OffscreenTarget* GlRenderer::sceneTarget(Vec2 sceneSize) {
    const int w = static_cast<int>(sceneSize.x), h = static_cast<int>(sceneSize.y);
    if (!sceneTarget_ || sceneTarget_->width() != w || sceneTarget_->height() != h) {
        sceneTarget_ = std::make_unique<OffscreenTarget>(w, h);
        bufferKey_.clear();  // a new buffer holds no scene yet
    }
    if (sceneTarget_->complete()) return sceneTarget_.get();
    sceneTarget_.reset();
    bufferKey_.clear();
    return nullptr;  // no buffer of that size: the scene is drawn straight into the frame
}

void GlRenderer::stretchToFramebuffer(const OffscreenTarget& from, Vec2 size, unsigned fbo) {
    // A textured triangle rather than a framebuffer blit: software GL shades it on all its threads,
    // where it copies a blit pixel by pixel (a fifth of a still menu's frame in SwiftShader). A draw
    // is also the first of a frame, which a browser clears the page's drawing buffer before.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, static_cast<GLsizei>(size.x), static_cast<GLsizei>(size.y));
    // Earlier passes may have left these on, and the triangle must overwrite every pixel.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    stretchShader_.use();
    stretchShader_.set("uScene", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, from.colorTexture());
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);  // a copy of a drawn picture: not counted as a draw
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void GlRenderer::updateBatches(const RenderList& list, int quality) {
    std::vector<const MeshRenderer*> opaque, transparent, moving;
    const bool movingOnly = quality >= quality::kMovingShadowsOnly;
    const bool projected = quality >= quality::kProjectedShadows;
    groundHeight_.reset();
    for (const MeshRenderer* mr : list.meshes) {
        (mr->color.a < 1.0f ? transparent : opaque).push_back(mr);
        if (movingOnly && movingCaster(*mr)) moving.push_back(mr);
        if (projected && isGround(*mr)) {
            const MeshBounds& g = bounds(*mr);
            const Mat4 m = mr->transform().localToWorld();
            for (int i = 0; i < 8; ++i) {
                const Vec3 corner((i & 1) ? g.max.x : g.min.x, (i & 2) ? g.max.y : g.min.y, (i & 4) ? g.max.z : g.min.z);
                const float y = Vec3(m * Vec4(corner, 1)).y;
                groundHeight_ = groundHeight_ ? std::max(*groundHeight_, y) : y;
            }
        }
    }
    opaque_->update(opaque);
    transparent_->update(transparent);
    // Kept up to date only while it is drawn from; emptied once it is not, not to hold old pieces.
    if (movingOnly || !movingCasters_->empty()) movingCasters_->update(moving);
}

const GlShader& GlRenderer::meshShaderFor(int quality, bool cornerLighting) {
    if (!cornerLighting) return meshShader_;  // without a shadow map it is told so (uShadows)
    const bool unshadowed = quality >= quality::kProjectedShadows;
    GlShader& shader = unshadowed ? unshadowedShader_ : vertexLitShader_;
    if (!shader.linked()) {
        const char* defines = unshadowed ? "#define VERTEX_LIGHTING 1\n#define NO_SHADOWS 1\n" : "#define VERTEX_LIGHTING 1\n";
        shader = GlShader(meshShaderSource(defines), std::string(defines) + shaders::kSurfaceLight + shaders::kMeshFragment);
    }
    return shader;
}

void GlRenderer::drawCamera(const RenderList& list, const Camera& cam, Vec2 size, const ShadowSetup& shadow,
                            const Vec3& sunDir, const GlShader& meshShader, bool projectedShadows, bool cornerLighting) {
    const Mat4 viewProj = viewProjection(cam, size);
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    meshShader.use();
    meshShader.set("uViewProj", viewProj);
    meshShader.set("uLightViewProj", shadow.lightViewProj);
    meshShader.set("uSunDir", sunDir);
    const Color sunColor = list.sun ? list.sun->color : Color{1.0f, 0.97f, 0.92f, 1};
    const float intensity = list.sun ? list.sun->intensity : 1.0f;
    const Vec3 sunLight = linear(sunColor) * intensity * 1.1f;
    const float ambient = list.sun ? list.sun->ambient : 0.45f;
    meshShader.set("uSunColor", sunLight);
    meshShader.set("uAmbient", ambient);
    meshShader.set("uSkyTop", sky.top);
    meshShader.set("uSkyHorizon", sky.horizon);
    meshShader.set("uGround", sky.ground);
    meshShader.set("uCameraPos", cam.transform().position());
    meshShader.set("uFogStart", sky.fogStart);
    meshShader.set("uFogEnd", sky.fogEnd);
    meshShader.set("uShadows", shadow.enabled ? 1 : 0);
    meshShader.set("uShadowTexel", 1.0f / static_cast<float>(shadowTexels_));
    meshShader.set("uShadowMap", 0);
    meshShader.set("uPieces", kPieceUnit);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    drawBatch(*opaque_);
    if (projectedShadows) {
        drawProjectedShadows(viewProj, sunDir, sunLight, ambient);
        meshShader.use();
    }
    // The sky after the opaque meshes: it shades only the pixels they left uncovered.
    if (cam.clearsBackground) {
        drawSky(viewProj, sunDir, cornerLighting);
        meshShader.use();
        glEnable(GL_CULL_FACE);
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawBatch(*transparent_);
    drawParticles(list, cam, viewProj);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CW);
    glDisable(GL_CULL_FACE);
}

void GlRenderer::drawProjectedShadows(const Mat4& viewProj, const Vec3& sunDir, const Vec3& sunLight, float ambient) {
    if (sunDir.y >= 0) return;  // a sun below the horizon throws no shadow on the ground
    projectedShadowShader_.use();
    projectedShadowShader_.set("uViewProj", viewProj);
    projectedShadowShader_.set("uSunDir", sunDir);
    projectedShadowShader_.set("uGroundY", *groundHeight_ + kProjectedShadowLift);
    projectedShadowShader_.set("uShade", groundShade(sunDir, sunLight, ambient, sky.top));
    projectedShadowShader_.set("uPieces", kPieceUnit);
    movingCasters_->bindPieces(kPieceUnit);
    // Flattened, a piece's faces turn either way: none is culled. Where faces overlap, the stencil
    // lets only the first darken the pixel; nearer pieces (the fighters' own legs) hide the shadow.
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, 0, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    if (const long triangles = movingCasters_->drawAll(); triangles > 0) {
        ++stats_.drawCalls;
        stats_.triangles += triangles;
    }
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    opaque_->bindPieces(kPieceUnit);
}

Mat4 GlRenderer::viewProjection(const Camera& cam, Vec2 size) const {
    // Without an engine the time stands at 0. The height below is at least 1, to avoid a division
    // by zero in an empty window.
    const float now = hasEngine() ? engine().time().levelTime : 0.0f;
    return cam.projectionMatrix(size.x / std::max(size.y, 1.0f)) * cam.drawViewMatrix(now);
}

void GlRenderer::drawSky(const Mat4& viewProj, const Vec3& sunDir, bool byCorners) {
    if (byCorners) {
        if (!skyDome_) skyDome_ = std::make_unique<SkyDome>();
        stats_.drawCalls += skyDome_->draw(viewProj, sky.top, sky.horizon, sky.ground, sunDir);
        return;
    }
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LEQUAL);  // the far plane, where nothing was drawn
    glDepthMask(GL_FALSE);
    skyShader_.use();
    skyShader_.set("uInvViewProj", glm::inverse(viewProj));
    skyShader_.set("uSkyTop", sky.top);
    skyShader_.set("uSkyHorizon", sky.horizon);
    skyShader_.set("uGround", sky.ground);
    skyShader_.set("uSunDir", sunDir);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void GlRenderer::drawBatch(const MeshBatch& batch) {
    if (batch.empty()) return;
    batch.bindPieces(kPieceUnit);
    // Stored triangles face out by the cross-product rule; in this left-handed world that is
    // clockwise on screen, and a mirroring transform turns it round.
    for (const bool mirrored : {false, true}) {
        glFrontFace(mirrored ? GL_CCW : GL_CW);
        if (const long triangles = batch.draw(mirrored); triangles > 0) {
            ++stats_.drawCalls;
            stats_.triangles += triangles;
        }
    }
}

void GlRenderer::drawParticles(const RenderList& list, const Camera& cam, const Mat4& viewProj) {
    if (list.emitters.empty()) return;
    glDisable(GL_CULL_FACE);
    particleShader_.use();
    particleShader_.set("uViewProj", viewProj);
    // The camera's own axes span each quad, so particles face the viewer.
    particleShader_.set("uCamRight", cam.transform().right());
    particleShader_.set("uCamUp", cam.transform().up());
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    static constexpr Vec2 kCorners[6] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    std::vector<float> v;
    for (const ParticleEmitter* pe : list.emitters) {
        v.clear();
        for (const Particle& p : pe->particles()) {
            // Share of the life already spent: age 0.5 of 2 gives 0.25, and a size going from 1 to
            // 3 is then 1.5.
            const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
            const float size = pe->startSize + (pe->endSize - pe->startSize) * t;
            const Color& a = pe->startColor;
            const Color& b = pe->endColor;
            // Colours are mixed as display values and only then made linear; alpha is mixed
            // without conversion.
            const float col[4] = {std::pow(a.r + (b.r - a.r) * t, 2.2f), std::pow(a.g + (b.g - a.g) * t, 2.2f),
                                  std::pow(a.b + (b.b - a.b) * t, 2.2f), a.a + (b.a - a.a) * t};
            for (const Vec2& c : kCorners)
                v.insert(v.end(), {p.position.x, p.position.y, p.position.z, c.x, c.y, size, col[0], col[1], col[2], col[3]});
        }
        if (v.empty()) continue;
        // The shader's colour is added at full strength in both cases; an additive emitter leaves
        // what is behind undimmed, the others dim it by their alpha.
        glBlendFunc(GL_ONE, pe->additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STREAM_DRAW);
        // One particle is 6 vertices of 10 floats, so 60 floats make 6 vertices here and 2
        // triangles in the count below.
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size() / 10));
        ++stats_.drawCalls;
        stats_.triangles += static_cast<long>(v.size() / 30);
    }
    // Puts back the blend function drawCamera had set, since an emitter may have left the additive
    // one.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace rb
