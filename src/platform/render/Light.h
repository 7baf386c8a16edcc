#pragma once
// The sun of a scene: a directional light shining along its object's forward (+z). The renderer
// uses the first active one; without any it lights the scene with a default sun from above.
#include "platform/core/Component.h"
#include "platform/ui/Widgets.h"

namespace rb {

class Light : public Component {
public:
    Color color{1.0f, 0.97f, 0.92f, 1};
    float intensity = 1.0f;
    bool shadows = true;
    float ambient = 0.45f;  // strength of the sky's fill light
};

}  // namespace rb
