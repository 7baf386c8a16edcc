#pragma once
// Spins a question-mark placeholder of the fighter selection about its own vertical axis, one
// degree per frame tick (so its speed follows the frame rate).
#include "platform/core/Component.h"

class QuestionMarkScript : public rb::Component {
public:
    static constexpr float kDegreesPerTick = 1.0f;
    void update() override;
};
