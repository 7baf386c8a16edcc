#pragma once
// The renderer's quality levels, each leaving out more of the shadows than the one before (0 draws
// everything, as the desktop always does; every level draws every piece), and the mark by which a
// scene tells the renderer which of its pieces are scenery and which are the ground. The quality
// ladder (QualityLadder) picks the level.
#include "platform/core/Component.h"

namespace rb {

namespace quality {
inline constexpr int kFull = 0;
// The sun's shadow map at half the texels a side (a softer edge).
inline constexpr int kSmallShadowMap = 1;
// Scenery casts no shadow: the map holds only what is not scenery (the fighters), fitted round it.
inline constexpr int kMovingShadowsOnly = 2;
// No shadow map at all: what is not scenery throws its shadow flat onto the ground (the top of the
// pieces marked as ground), each pixel darkened once; everything else is in the sun.
inline constexpr int kProjectedShadows = 3;
inline constexpr int kLevels = 4;
}  // namespace quality

// On an object, marks it and every object under it (the nearest mark counts).
class QualityDetail : public Component {
public:
    bool scenery = false;  // stands still: casts no shadow from quality::kMovingShadowsOnly on
    bool ground = false;   // what the others stand on: receives the projected shadows
};

}  // namespace rb
