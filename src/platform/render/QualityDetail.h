#pragma once
// The renderer's quality levels, each leaving out more than the one before (0 draws everything,
// as the desktop always does), and the mark by which a scene tells the renderer which of its
// pieces are lesser details or scenery. The quality ladder (QualityLadder) picks the level.
#include "platform/core/Component.h"

namespace rb {

namespace quality {
inline constexpr int kFull = 0;
// The sun's shadow map at half the texels a side (a softer edge).
inline constexpr int kSmallShadowMap = 1;
// Pieces marked as lesser details are left out (the crowd's back rows).
inline constexpr int kFewerDetails = 2;
// Scenery casts no shadow: the map holds only what is not scenery (the fighters), fitted round it.
inline constexpr int kMovingShadowsOnly = 3;
// Cheaper materials: lit a corner at a time, each pixel mixing its corners' colours in and out of
// the sun by its shadow lookup (faces are flat, so only the rim and fog lose detail).
inline constexpr int kVertexLighting = 4;
// No shadow map at all: lit a corner at a time, everything in the sun.
inline constexpr int kNoShadows = 5;
inline constexpr int kLevels = 6;
}  // namespace quality

// On an object, marks it and every object under it (the nearest mark counts).
class QualityDetail : public Component {
public:
    bool lesser = false;   // left out from quality::kFewerDetails on
    bool scenery = false;  // stands still: casts no shadow from quality::kMovingShadowsOnly on
};

}  // namespace rb
