#pragma once
// The gamepads SDL reports, opened as they are plugged in and closed as they go, read together as
// one pad state (the strongest stick, any pressed button), and the on-screen button a pad's call
// button stands in for. Owned by a runner; SDL's game controller subsystem lives as long as it.
#include <optional>
#include <string>
#include <vector>

#include "platform/app/GamepadMapping.h"
#include "platform/app/InputScript.h"

union SDL_Event;

namespace rb {

class Scene;

class SdlGamepads {
public:
    SdlGamepads();
    ~SdlGamepads();
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    // Opens or closes a pad on SDL's device events (true then); other events are ignored.
    bool handleEvent(const SDL_Event& event);
    bool connected() const { return !pads_.empty(); }
    PadState state() const;

private:
    std::vector<void*> pads_;  // SDL_GameController*
};

// A click on the first shown button bound to one of `calls` (tried in order), if any is shown.
std::optional<ScriptEvent> clickForCalls(Scene& scene, const std::vector<std::string>& calls);

}  // namespace rb
