#include "platform/render/GlslPrelude.h"

namespace rb {

// GLSL ES gives samplers and integers low precision unless told otherwise; the piece table is read
// as exact float texels and the shadow map compares depths.
const char* glslPrelude() {
    return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
           "precision highp sampler2DShadow;\n";
}

}  // namespace rb
