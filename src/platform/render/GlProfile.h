#pragma once
// What differs between the GL each build draws with: the desktop's OpenGL 3.3 core (GlProfile.cpp)
// and the browser's WebGL2 (WebGlProfile.cpp), which reads the same shader bodies after its own
// version line and draws on phones and in software, where fill rate is scarce.
namespace rb {

struct GlProfile {
    const char* shaderPrelude;  // first lines of every shader: version, default precisions
    int shadowMapTexels;        // a side of the sun's shadow map
};

const GlProfile& glProfile();

}  // namespace rb
