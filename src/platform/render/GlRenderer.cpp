#include "platform/render/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Log.h"
#include "platform/render/GlScreenCapture.h"
#include "platform/render/SceneShaders.h"
#include "platform/render/UiPainter.h"

namespace rb {
namespace {

constexpr int kShadowMapSize = 2048;       // texels a side
constexpr float kMaxShadowRadius = 30.0f;  // metres of scene the shadow map covers at most
constexpr Vec3 kDefaultSunDir{0.35f, -0.85f, 0.4f};

Vec3 linear(const Color& c) { return {std::pow(c.r, 2.2f), std::pow(c.g, 2.2f), std::pow(c.b, 2.2f)}; }

}  // namespace

struct GlRenderer::GpuMesh {
    std::weak_ptr<const MeshData> source;
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
    Vec3 boundsMin{0}, boundsMax{0};
    ~GpuMesh() {
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ebo);
        glDeleteVertexArrays(1, &vao);
    }
};

struct GlRenderer::ShadowSetup {
    bool enabled = false;
    Mat4 lightViewProj{1.0f};
};

GlRenderer::GlRenderer(GlScreenCapture* capture, bool presents)
    : capture_(capture),
      presents_(presents),
      ui_(std::make_unique<UiPainter>()),
      meshShader_(shaders::kMeshVertex, shaders::kMeshFragment),
      shadowShader_(shaders::kShadowVertex, shaders::kShadowFragment),
      skyShader_(shaders::kSkyVertex, shaders::kSkyFragment),
      particleShader_(shaders::kParticleVertex, shaders::kParticleFragment) {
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
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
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

GlRenderer::~GlRenderer() {
    meshes_.clear();
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowTex_);
    glDeleteBuffers(1, &particleVbo_);
    glDeleteVertexArrays(1, &particleVao_);
    glDeleteVertexArrays(1, &emptyVao_);
}

void GlRenderer::render(Scene& scene) {
    if (capture_ && capture_->pending()) serveCaptures(scene);
    if (presents_) drawFrame(scene, engine().screenSize(), 0);
}

void GlRenderer::serveCaptures(const Scene& scene) {
    const Vec2 screen = engine().screenSize();
    for (const auto& req : capture_->takeRequests()) {
        const int w = static_cast<int>(screen.x) * req.scale, h = static_cast<int>(screen.y) * req.scale;
        GLuint fbo = 0, color = 0, depth = 0;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            drawFrame(scene, {static_cast<float>(w), static_cast<float>(h)}, fbo);
            std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            GlScreenCapture::writeImage(req.file, w, h, pixels);
        } else {
            log("Screenshot skipped: no offscreen buffer of " + std::to_string(w) + "x" + std::to_string(h));
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(1, &depth);
        glDeleteRenderbuffers(1, &color);
        glDeleteFramebuffers(1, &fbo);
    }
}

const GlRenderer::GpuMesh& GlRenderer::upload(const MeshRenderer& mr) {
    const MeshData* key = mr.mesh.get();
    auto& slot = meshes_[key];
    // A new mesh at the address of a freed one gets a fresh upload.
    if (slot && slot->source.expired()) slot.reset();
    if (slot) return *slot;
    slot = std::make_unique<GpuMesh>();
    GpuMesh& g = *slot;
    g.source = mr.mesh;
    const MeshData& m = *mr.mesh;
    std::vector<float> verts;
    verts.reserve(m.positions.size() * 9);
    g.boundsMin = Vec3(std::numeric_limits<float>::max());
    g.boundsMax = Vec3(std::numeric_limits<float>::lowest());
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
        const Vec3 p = m.positions[i];
        const Vec3 n = i < m.normals.size() ? m.normals[i] : Vec3(0, 1, 0);
        const Vec3 c = i < m.colors.size() ? m.colors[i] : Vec3(1);
        verts.insert(verts.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.x, c.y, c.z});
        g.boundsMin = glm::min(g.boundsMin, p);
        g.boundsMax = glm::max(g.boundsMax, p);
    }
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(float)), verts.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &g.ebo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(unsigned)), m.indices.data(),
                 GL_STATIC_DRAW);
    constexpr GLsizei stride = 9 * sizeof(float);
    for (GLuint a = 0; a < 3; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(a * 3 * sizeof(float)));
    }
    glBindVertexArray(0);
    g.count = static_cast<GLsizei>(m.indices.size());
    return g;
}

GlRenderer::ShadowSetup GlRenderer::shadowPass(const RenderList& list, const Vec3& sunDir) {
    ShadowSetup s;
    if (list.sun && !list.sun->shadows) return s;
    // Fit the light's box around the casters, at most kMaxShadowRadius around the first camera's view.
    Vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const MeshRenderer* mr : list.meshes) {
        const GpuMesh& g = upload(*mr);
        const Mat4 m = mr->transform().localToWorld();
        for (int i = 0; i < 8; ++i) {
            const Vec3 corner((i & 1) ? g.boundsMax.x : g.boundsMin.x, (i & 2) ? g.boundsMax.y : g.boundsMin.y,
                              (i & 4) ? g.boundsMax.z : g.boundsMin.z);
            const Vec3 w = Vec3(m * Vec4(corner, 1));
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
        }
    }
    if (list.meshes.empty()) return s;
    Vec3 center = (lo + hi) * 0.5f;
    float radius = glm::length(hi - lo) * 0.5f;
    if (radius > kMaxShadowRadius && !list.cameras.empty()) {
        const Transform& t = list.cameras.front()->transform();
        center = t.position() + t.forward() * kMaxShadowRadius * 0.6f;
        radius = kMaxShadowRadius;
    }
    radius = std::max(radius, 0.5f);
    const Vec3 up = std::abs(sunDir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Mat4 view = glm::lookAtLH(center - sunDir * radius * 2.0f, center, up);
    const Mat4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, radius * 4.0f);
    s.lightViewProj = proj * view;
    s.enabled = true;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);  // both sides cast: thin and open pieces shadow too
    shadowShader_.use();
    shadowShader_.set("uLightViewProj", s.lightViewProj);
    for (const MeshRenderer* mr : list.meshes) {
        if (!mr->castShadows || mr->color.a < 1.0f) continue;
        const GpuMesh& g = upload(*mr);
        shadowShader_.set("uModel", mr->transform().localToWorld());
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
    }
    return s;
}

void GlRenderer::drawFrame(const Scene& scene, Vec2 size, unsigned fbo) {
    stats_ = {};
    const RenderList list = gatherRenderList(scene);
    const Vec3 sunDir = list.sun ? glm::normalize(list.sun->transform().forward()) : glm::normalize(kDefaultSunDir);
    const ShadowSetup shadow = shadowPass(list, sunDir);

    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, static_cast<GLsizei>(size.x), static_cast<GLsizei>(size.y));
    glClearColor(std::pow(sky.horizon.x, 1 / 2.2f), std::pow(sky.horizon.y, 1 / 2.2f), std::pow(sky.horizon.z, 1 / 2.2f), 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const Camera* cam : list.cameras) drawCamera(list, *cam, size, shadow, sunDir);
    ui_->draw(scene, size, stats_);
}

void GlRenderer::drawCamera(const RenderList& list, const Camera& cam, Vec2 size, const ShadowSetup& shadow,
                            const Vec3& sunDir) {
    const Mat4 viewProj = cam.projectionMatrix(size.x / std::max(size.y, 1.0f)) * cam.viewMatrix();
    glClear(GL_DEPTH_BUFFER_BIT);
    if (cam.clearsBackground) {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        skyShader_.use();
        skyShader_.set("uInvViewProj", glm::inverse(viewProj));
        skyShader_.set("uSkyTop", sky.top);
        skyShader_.set("uSkyHorizon", sky.horizon);
        skyShader_.set("uGround", sky.ground);
        skyShader_.set("uSunDir", sunDir);
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats_.drawCalls;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    meshShader_.use();
    meshShader_.set("uViewProj", viewProj);
    meshShader_.set("uLightViewProj", shadow.lightViewProj);
    meshShader_.set("uSunDir", sunDir);
    const Color sunColor = list.sun ? list.sun->color : Color{1.0f, 0.97f, 0.92f, 1};
    const float intensity = list.sun ? list.sun->intensity : 1.0f;
    meshShader_.set("uSunColor", linear(sunColor) * intensity * 1.1f);
    meshShader_.set("uAmbient", list.sun ? list.sun->ambient : 0.45f);
    meshShader_.set("uSkyTop", sky.top);
    meshShader_.set("uSkyHorizon", sky.horizon);
    meshShader_.set("uGround", sky.ground);
    meshShader_.set("uCameraPos", cam.transform().position());
    meshShader_.set("uFogStart", sky.fogStart);
    meshShader_.set("uFogEnd", sky.fogEnd);
    meshShader_.set("uShadows", shadow.enabled ? 1 : 0);
    meshShader_.set("uShadowTexel", 1.0f / kShadowMapSize);
    meshShader_.set("uShadowMap", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    drawMeshes(list, viewProj, false);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawMeshes(list, viewProj, true);
    drawParticles(list, cam, viewProj);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CW);
    glDisable(GL_CULL_FACE);
}

void GlRenderer::drawMeshes(const RenderList& list, const Mat4& /*viewProj*/, bool transparent) {
    for (const MeshRenderer* mr : list.meshes) {
        if ((mr->color.a < 1.0f) != transparent) continue;
        const GpuMesh& g = upload(*mr);
        const Mat4 model = mr->transform().localToWorld();
        // Stored triangles face out by the cross-product rule; in this left-handed world that is
        // clockwise on screen, and a mirroring transform turns it round.
        glFrontFace(mirrors(model) ? GL_CCW : GL_CW);
        meshShader_.set("uModel", model);
        const Vec3 c = linear(mr->color);
        meshShader_.set("uColor", Vec4(c, mr->color.a));
        meshShader_.set("uEmissive", mr->emissive);
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
        stats_.triangles += g.count / 3;
    }
}

void GlRenderer::drawParticles(const RenderList& list, const Camera& cam, const Mat4& viewProj) {
    if (list.emitters.empty()) return;
    glDisable(GL_CULL_FACE);
    particleShader_.use();
    particleShader_.set("uViewProj", viewProj);
    particleShader_.set("uCamRight", cam.transform().right());
    particleShader_.set("uCamUp", cam.transform().up());
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    static constexpr Vec2 kCorners[6] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    std::vector<float> v;
    for (const ParticleEmitter* pe : list.emitters) {
        v.clear();
        for (const Particle& p : pe->particles()) {
            const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
            const float size = pe->startSize + (pe->endSize - pe->startSize) * t;
            const Color& a = pe->startColor;
            const Color& b = pe->endColor;
            const float col[4] = {std::pow(a.r + (b.r - a.r) * t, 2.2f), std::pow(a.g + (b.g - a.g) * t, 2.2f),
                                  std::pow(a.b + (b.b - a.b) * t, 2.2f), a.a + (b.a - a.a) * t};
            for (const Vec2& c : kCorners)
                v.insert(v.end(), {p.position.x, p.position.y, p.position.z, c.x, c.y, size, col[0], col[1], col[2], col[3]});
        }
        if (v.empty()) continue;
        glBlendFunc(GL_ONE, pe->additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size() / 10));
        ++stats_.drawCalls;
        stats_.triangles += static_cast<long>(v.size() / 30);
    }
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace rb
