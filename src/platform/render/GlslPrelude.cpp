/*
 * Returns a fixed string whose version line must stay first.
 */
#include "platform/render/GlslPrelude.h"

namespace rb {

const char* glslPrelude() { return "#version 330 core\nprecision highp float;\nprecision highp sampler2DShadow;\n"; }

}  // namespace rb
