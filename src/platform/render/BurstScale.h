#pragma once
// The pop of an explosion's flash: the object grows from half size to `peakScale` over
// `growSeconds`, then shrinks to nothing over `shrinkSeconds`, on level time. Without it a burst's
// flash would hang in the air as a still ball until its copy is removed.
#include "platform/core/Component.h"

namespace rb {

class BurstScale : public Component {
public:
    float growSeconds = 0.12f;
    float shrinkSeconds = 0.16f;
    float peakScale = 1.0f;

    // The scale factor `age` seconds after the object appeared.
    float scaleAt(float age) const;
    void awake() override;
    void update() override;

private:
    float bornAt_ = 0;
};

}  // namespace rb
