#include "platform/render/GlProfile.h"

namespace rb {

// GLSL ES gives samplers and integers low precision unless told otherwise; the piece table is read
// as exact float texels and the shadow map compares depths. A quarter of the desktop's shadow
// texels: the shadow pass of 2048 a side cost a third of the fight's frame time in software.
const GlProfile& glProfile() {
    static constexpr GlProfile kWeb{"#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                    "precision highp sampler2D;\nprecision highp sampler2DShadow;\n",
                                    1024};
    return kWeb;
}

}  // namespace rb
