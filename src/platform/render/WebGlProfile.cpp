#include "platform/render/GlProfile.h"

#include "platform/render/QualityDetail.h"

namespace rb {

// GLSL ES gives samplers and integers low precision unless told otherwise; the piece table is read
// as exact float texels and the shadow map compares depths. Browsers often draw in software or on
// a phone's GPU, where pixels and triangles are what a frame costs:
// - a quarter of the desktop's shadow texels (2048 a side cost a third of the fight's frame),
//   drawn from the faces turned away from the sun only, and every other frame;
// - one filtered shadow lookup a pixel instead of four (SHADOW_TAPS): still a soft 2x2 edge;
// - shading with cheaper arithmetic to the same picture (FAST_SHADING);
// - while frames run late, the quality steps down (a smaller shadow map, the crowd's back rows
//   left out, shadows of the fighters only, lighting a corner at a time, no shadows), then the 3D
//   scene is drawn smaller, down to half the window's size; and a 3D scene that stands still (a
//   menu's view) is not drawn again.
const GlProfile& glProfile() {
    static constexpr QualityRung kLadder[] = {
        {quality::kFull, 1.0f},
        {quality::kSmallShadowMap, 1.0f},
        {quality::kFewerDetails, 1.0f},
        {quality::kMovingShadowsOnly, 1.0f},
        {quality::kVertexLighting, 1.0f},
        {quality::kNoShadows, 1.0f},
        {quality::kNoShadows, 0.9f},
        {quality::kNoShadows, 0.8f},
        {quality::kNoShadows, 0.7f},
        {quality::kNoShadows, 0.6f},
        {quality::kNoShadows, 0.5f},
    };
    static constexpr GlProfile kWeb{"#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                    "precision highp sampler2D;\nprecision highp sampler2DShadow;\n"
                                    "#define SHADOW_TAPS 1\n#define FAST_SHADING 1\n",
                                    1024, true, 2, kLadder, true};
    return kWeb;
}

}  // namespace rb
