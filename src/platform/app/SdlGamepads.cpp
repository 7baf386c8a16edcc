/*
 * Keeps a list of open SDL controllers and folds them into one PadState. handleEvent has to be
 * given SDL's device events, as it fills and empties the list; state then polls each pad in it.
 * clickForCalls does not use the pads: it turns method names into a click event that names an
 * on-screen button, which applyScriptEvent can carry out.
 */
#include "platform/app/SdlGamepads.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/ShownButton.h"
#include "platform/ui/Widgets.h"

namespace rb {
namespace {

constexpr float kStickRange = 32767.0f;

}  // namespace

SdlGamepads::SdlGamepads() { SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS); }

// Pads are closed while the subsystem is still up. SDL counts the starts of a subsystem, so this
// quit undoes just the constructor's start.
SdlGamepads::~SdlGamepads() {
    for (void* p : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(p));
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
}

bool SdlGamepads::handleEvent(const SDL_Event& ev) {
    if (ev.type == SDL_CONTROLLERDEVICEADDED) {
        if (SDL_GameController* c = SDL_GameControllerOpen(ev.cdevice.which)) {
            pads_.push_back(c);
            log(LogLevel::Info, std::string("Gamepad connected: ") + SDL_GameControllerName(c));
        }
    } else if (ev.type == SDL_CONTROLLERDEVICEREMOVED) {
        std::erase_if(pads_, [&](void* p) {
            auto* c = static_cast<SDL_GameController*>(p);
            // In a removal event this number is the joystick's instance id, while in an added
            // event it is the device index to open.
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) != ev.cdevice.which) return false;
            SDL_GameControllerClose(c);
            return true;
        });
    } else {
        return false;
    }
    return true;
}

PadState SdlGamepads::state() const {
    PadState s;
    for (void* p : pads_) {
        auto* c = static_cast<SDL_GameController*>(p);
        auto btn = [&](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(c, b) != 0; };
        const float x = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX) / kStickRange;
        // SDL counts down as positive, so the sign is turned to make up positive.
        const float y = -SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY) / kStickRange;
        // Each axis is chosen on its own: with one pad at x 0.2 and another at -0.9, the result is
        // -0.9. A tie keeps the earlier pad.
        if (std::abs(x) > std::abs(s.stickX)) s.stickX = x;
        if (std::abs(y) > std::abs(s.stickY)) s.stickY = y;
        s.dpadLeft |= btn(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        s.dpadRight |= btn(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
        s.dpadUp |= btn(SDL_CONTROLLER_BUTTON_DPAD_UP);
        s.dpadDown |= btn(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        s.south |= btn(SDL_CONTROLLER_BUTTON_A);
        s.east |= btn(SDL_CONTROLLER_BUTTON_B);
        s.west |= btn(SDL_CONTROLLER_BUTTON_X);
        s.north |= btn(SDL_CONTROLLER_BUTTON_Y);
        s.start |= btn(SDL_CONTROLLER_BUTTON_START);
        s.back |= btn(SDL_CONTROLLER_BUTTON_BACK);
    }
    return s;
}

std::optional<ScriptEvent> clickForCalls(Scene& scene, const std::vector<std::string>& calls) {
    // An earlier call wins over a later one, even when buttons for both are shown.
    for (const std::string& method : calls)
        if (Button* b = shownButtonFor(scene, method)) {
            ScriptEvent e;
            e.kind = ScriptEvent::Kind::Click;
            e.name = b->gameObject().name();
            return e;
        }
    return std::nullopt;
}

}  // namespace rb
