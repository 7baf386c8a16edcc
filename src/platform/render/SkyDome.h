#pragma once
// The sky drawn cheaply: a dome of corners around the eye, each coloured as the sky is in its
// direction, the colours blended across (the sun's disc alone is worked out a pixel at a time, and
// only while it is in view). Software GL shades every pixel the sky covers, hidden or not: this
// costs a fraction of working the sky out at each one. Needs a current GL context for its life.
#include "platform/core/Math.h"
#include "platform/render/GlShader.h"

namespace rb {

class SkyDome {
public:
    SkyDome();
    ~SkyDome();
    SkyDome(const SkyDome&) = delete;
    SkyDome& operator=(const SkyDome&) = delete;

    // Draws the dome on the far plane for `viewProj`, where nothing nearer was drawn; returns the
    // draw calls made. `top`, `horizon`, `ground`: the sky's colours (linear); `sunDir`: the
    // direction the sunlight travels.
    int draw(const Mat4& viewProj, const Vec3& top, const Vec3& horizon, const Vec3& ground, const Vec3& sunDir) const;

private:
    GlShader shader_;
    unsigned vao_ = 0, vbo_ = 0, ebo_ = 0;
    int indexCount_ = 0;
};

}  // namespace rb
