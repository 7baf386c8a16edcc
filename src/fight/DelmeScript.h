#pragma once
// Debug set-up: fills the match context with a fixed pair of fighters (roster entries 0 and 2)
// and hides two canvases. Sets no state.
#include "platform/core/Component.h"

class GameSession;

namespace rb {
class Canvas;
}

class DelmeScript : public rb::Component {
public:
    explicit DelmeScript(GameSession& session) : session_(session) {}

    rb::Canvas* canvas1 = nullptr;
    rb::Canvas* canvas2 = nullptr;

    void awake() override;

private:
    GameSession& session_;  // outlives the scene
};
