#include "platform/render/SkyDome.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "platform/render/SceneShaders.h"

namespace rb {
namespace {

// Rings of the dome by elevation (degrees), closest where the sky's colour changes fastest: at the
// horizon its gradient is steepest, and below it the ground's colour is reached a third of the way
// down (an elevation of about -19.5 degrees).
constexpr std::array<float, 21> kRingDegrees = {-90, -40, -19.47f, -12, -6, -3, -1, 0, 0.7f, 1.5f, 2.5f, 4,
                                                6, 9, 13, 18, 25, 35, 48, 65, 90};
constexpr int kSegments = 48;  // corners around each ring
// Beyond this angle (radians) from the middle of the view the sun's disc cannot be seen at any
// aspect the game draws (the widest view is well under 150 degrees across).
constexpr float kSunOutOfViewCos = 0.25f;

}  // namespace

SkyDome::SkyDome()
    : shader_(std::string(shaders::kSkyColour) + shaders::kSkyDomeVertex,
              std::string(shaders::kSkyColour) + shaders::kSkyDomeFragment) {
    std::vector<float> dirs;
    for (const float degrees : kRingDegrees) {
        const float elevation = degrees * kPi / 180;
        for (int i = 0; i < kSegments; ++i) {
            const float around = static_cast<float>(i) * 2 * kPi / kSegments;
            dirs.insert(dirs.end(), {std::cos(elevation) * std::cos(around), std::sin(elevation),
                                     std::cos(elevation) * std::sin(around)});
        }
    }
    std::vector<unsigned> indices;
    for (unsigned r = 0; r + 1 < kRingDegrees.size(); ++r)
        for (unsigned i = 0; i < kSegments; ++i) {
            const unsigned a = r * kSegments + i, b = r * kSegments + (i + 1) % kSegments;
            const unsigned c = a + kSegments, d = b + kSegments;
            indices.insert(indices.end(), {a, b, d, a, d, c});
        }
    indexCount_ = static_cast<int>(indices.size());
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dirs.size() * sizeof(float)), dirs.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned)), indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
}

SkyDome::~SkyDome() {
    glDeleteBuffers(1, &ebo_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

int SkyDome::draw(const Mat4& viewProj, const Vec3& top, const Vec3& horizon, const Vec3& ground,
                  const Vec3& sunDir) const {
    // Where the view looks: the direction that lands in the middle of the far plane.
    const Mat4 inverse = glm::inverse(viewProj);
    const Vec4 far = inverse * Vec4(0, 0, 1, 1), near = inverse * Vec4(0, 0, -1, 1);
    const Vec3 forward = glm::normalize(Vec3(far) / far.w - Vec3(near) / near.w);
    const bool sunInView = glm::dot(forward, -glm::normalize(sunDir)) > kSunOutOfViewCos;
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LEQUAL);  // the far plane, where nothing was drawn
    glDepthMask(GL_FALSE);
    shader_.use();
    shader_.set("uViewProj", viewProj);
    shader_.set("uSkyTop", top);
    shader_.set("uSkyHorizon", horizon);
    shader_.set("uGround", ground);
    shader_.set("uSunDir", sunDir);
    shader_.set("uSunInView", sunInView ? 1 : 0);
    glBindVertexArray(vao_);
    glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    return 1;
}

}  // namespace rb
