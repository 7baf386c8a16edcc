#pragma once
// What differs between the GL each build draws with: the desktop's OpenGL 3.3 core (GlProfile.cpp)
// and the browser's WebGL2 (WebGlProfile.cpp), which reads the same shader bodies after its own
// version line and draws on phones and in software, where fill rate is scarce.
#include <span>

#include "platform/render/QualityLadder.h"

namespace rb {

struct GlProfile {
    const char* shaderPrelude;  // first lines of every shader: version, default precisions, options
    int shadowMapTexels;        // a side of the sun's shadow map (half that from quality::kSmallShadowMap on)
    // The shadow pass draws only the faces turned away from the sun: half the casters' fill, and
    // open pieces (the lawn) cast nothing. Else both sides cast.
    bool shadowFromBackFaces;
    // The shadow map is drawn anew every this many frames (and whenever the pieces change); in
    // between, moving casters' shadows lag by a frame.
    int shadowRefreshFrames;
    // The rungs the renderer steps down while frames run late (QualityLadder), best first: quality
    // levels, then smaller fractions of the window's size (a side) for the 3D scene; the interface
    // is always drawn at full size. One rung: everything, always at full size.
    std::span<const QualityRung> ladder;
    // A 3D view that stands still (no piece moved or changed colour, the cameras and light stood
    // still, no particles) is kept in a buffer of its own, shown again under a freshly drawn
    // interface; one that moves is drawn straight into the frame.
    bool keepsUnchangedScene;
    // Pieces are lit a corner at a time, each pixel mixing its corners' colours by its shadow
    // lookup and adding rim and fog by its own distance; else every pixel is lit on its own.
    bool cornerLighting;
};

const GlProfile& glProfile();

}  // namespace rb
