#pragma once
// Debug set-up: fills the match context with a fixed pair of fighters (roster entries 0 and 2)
// and hides two canvases. Sets no state.
#include "platform/core/Component.h"

namespace rb {
class Canvas;
}

class DelmeScript : public rb::Component {
public:
    rb::Canvas* canvas1 = nullptr;
    rb::Canvas* canvas2 = nullptr;

    void awake() override;
};
