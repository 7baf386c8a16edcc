#pragma once
// A short flash of every material under an object: each mesh renderer's colour is pulled towards
// the flash colour, fully at the start (or after a rise, for a pulse), fading to nothing over the
// flash's length. It runs on level
// time (a pause does not hold it) and leaves the renderers as they were when it has played out.
// Added to a struck fighter on its first hit and kept for the rest of the bout, and to a state of
// the map whose colour the live standings change.
#include "platform/core/Component.h"
#include "platform/ui/Widgets.h"

namespace rb {

class MaterialFlash : public Component {
public:
    using Component::start;  // the engine's start-of-scene call, beside the flash's own start
    // Starts (or restarts) the flash; `color.a` is how far the materials go towards `color` at its
    // height, reached after `riseSeconds` (at once by default), out of its `seconds`.
    void start(const Color& color, float seconds, float riseSeconds = 0);
    // How far towards the flash colour the materials are now, 0 once it has played out.
    float amount() const;
    const Color& color() const { return color_; }

    void update() override;

private:
    void apply(float amount);
    Color color_{1, 1, 1, 0};
    float startedAt_ = 0;
    float seconds_ = 0;
    float rise_ = 0;
    bool running_ = false;
};

}  // namespace rb
