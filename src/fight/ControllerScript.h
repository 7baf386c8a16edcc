#pragma once
// The fight director. The class-level match context lives here as well: the state being fought
// for and how far into the menu music the next menu scene resumes it.
#include <memory>

#include "data/State.h"
#include "platform/core/Component.h"

class ControllerScript : public rb::Component {
public:
    static std::shared_ptr<State> currentState;
    static float lastMenuMusicTime;  // seconds
};
