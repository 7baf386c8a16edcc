#pragma once
// A framebuffer of its own, with colour and depth, for drawing a frame that is not shown: screen
// captures, portraits and contact sheets, and the 3D scene that is stretched over the window. The
// colour is a texture (linearly filtered), so a draw can read it. Needs a current GL context for
// its life.
#include <cstdint>
#include <vector>

namespace rb {

class OffscreenTarget {
public:
    OffscreenTarget(int width, int height);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    // False when the driver cannot give a buffer of this size.
    bool complete() const { return complete_; }
    unsigned framebuffer() const { return fbo_; }
    unsigned colorTexture() const { return color_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The drawn pixels, RGBA rows from the bottom up (as GL reads them).
    std::vector<std::uint8_t> readPixels() const;

private:
    int width_, height_;
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
    bool complete_ = false;
};

}  // namespace rb
