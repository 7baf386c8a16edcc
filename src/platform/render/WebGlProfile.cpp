#include "platform/render/GlProfile.h"

namespace rb {

// GLSL ES gives samplers and integers low precision unless told otherwise; the piece table is read
// as exact float texels and the shadow map compares depths. Browsers often draw in software or on
// a phone's GPU, where pixels are what a frame costs:
// - a quarter of the desktop's shadow texels (2048 a side cost a third of the fight's frame),
//   drawn from the faces turned away from the sun only, and every other frame;
// - one filtered shadow lookup a pixel instead of four (SHADOW_TAPS): still a soft 2x2 edge;
// - the 3D scene drawn at down to half the window's size when frames run late, and not drawn
//   again while it stands still (a menu's view).
const GlProfile& glProfile() {
    static constexpr GlProfile kWeb{"#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                    "precision highp sampler2D;\nprecision highp sampler2DShadow;\n"
                                    "#define SHADOW_TAPS 1\n",
                                    1024, true, 2, 0.5f, true};
    return kWeb;
}

}  // namespace rb
