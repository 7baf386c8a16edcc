#include "platform/render/GlProfile.h"

#include "platform/render/QualityDetail.h"

namespace rb {

// GLSL ES gives samplers and integers low precision unless told otherwise; the piece table is read
// as exact float texels and the shadow map compares depths. Browsers often draw in software or on
// a phone's GPU, where the pixels' shading is what a frame costs:
// - pieces lit a corner at a time (their faces are flat, so sun and sky light them exactly as per
//   pixel), each pixel mixing its corners' colours in and out of the sun by one filtered shadow
//   lookup, then adding the rim and fog by its own distance;
// - a quarter of the desktop's shadow texels (2048 a side cost a third of the fight's frame),
//   drawn from the faces turned away from the sun only, and every other frame;
// - a 3D view that moves is drawn straight into the frame, one that stands still (a menu's view)
//   is kept in a buffer and not drawn again;
// - while frames run late, the shadows step down (a smaller shadow map, shadows of the fighters
//   only, then their shadows thrown flat on the ground with no shadow map), then the 3D scene is
//   drawn smaller, down to half the window's size. Every rung draws every piece: the whole crowd.
const GlProfile& glProfile() {
    static constexpr QualityRung kLadder[] = {
        {quality::kFull, 1.0f},
        {quality::kSmallShadowMap, 1.0f},
        {quality::kMovingShadowsOnly, 1.0f},
        {quality::kProjectedShadows, 1.0f},
        {quality::kProjectedShadows, 0.85f},
        {quality::kProjectedShadows, 0.7f},
        {quality::kProjectedShadows, 0.6f},
        {quality::kProjectedShadows, 0.5f},
    };
    static constexpr GlProfile kWeb{"#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                    "precision highp sampler2D;\nprecision highp sampler2DShadow;\n"
                                    "#define SHADOW_TAPS 1\n#define FAST_SHADING 1\n",
                                    1024, true, 2, kLadder, true, true};
    return kWeb;
}

}  // namespace rb
