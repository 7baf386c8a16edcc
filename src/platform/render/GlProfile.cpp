/*
 * Supplies the desktop build's fixed drawing profile; its ladder has one default rung, leaving no
 * lower quality to step to.
 */
#include "platform/render/GlProfile.h"

namespace rb {

const GlProfile& glProfile() {
    static constexpr QualityRung kEverything[] = {{}};
    static constexpr GlProfile kDesktop{"#version 330 core\nprecision highp float;\nprecision highp sampler2DShadow;\n",
                                        2048, false, 1, kEverything, false, false};
    return kDesktop;
}

}  // namespace rb
