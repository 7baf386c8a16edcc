#pragma once
// The frame loop in a window: reads SDL's events into the per-step input queue (keyboard, mouse,
// touches, scroll, gamepads with hot-plugging), lets the step loop run the game at 60 Hz of wall
// time with its input (scripted events by step), swaps, and caps the drawn frame rate at --fps
// where given. F11 toggles fullscreen (kept in the settings). Losing the keyboard or being
// minimised tells the engine, which pauses a bout; moves and resizes are remembered. With --record it writes every input event as its step
// applied it, after the seed. Nothing in the loop waits on files or the network.
#include <fstream>
#include <memory>
#include <vector>

#include "platform/app/GamepadMapping.h"
#include "platform/app/InputScript.h"
#include "platform/app/Options.h"
#include "platform/app/SdlGamepads.h"
#include "platform/app/StepLoop.h"

namespace rb {

class Engine;
class GlContext;

class DesktopRunner {
public:
    DesktopRunner(Engine& engine, GlContext& context, const Options& options, std::vector<ScriptEvent> script,
                  std::uint32_t seed);
    ~DesktopRunner();
    DesktopRunner(const DesktopRunner&) = delete;
    DesktopRunner& operator=(const DesktopRunner&) = delete;

    // Runs until the window closes, the game quits, the script ends or --frames drawn frames have run.
    int run();

private:
    void reportFirstFrame() const;
    void pollEvents();
    void pollGamepads();
    void clickCall(const std::vector<std::string>& calls);
    void updateScreenSize();
    bool scriptOver() const;
    void rememberWindowPlace();
    void toggleFullscreen();

    Engine& engine_;
    GlContext& context_;
    const Options& options_;
    StepLoop loop_;
    std::ofstream record_;
    SdlGamepads pads_;
    GamepadMapping padMapping_;
    bool closed_ = false;
};

}  // namespace rb
