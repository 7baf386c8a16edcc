#pragma once
// The frame loop in a window: reads SDL's events into the input (keyboard, mouse, touches, scroll,
// gamepads with hot-plugging), applies scripted events where given, runs one engine frame of a
// fixed length (so a recorded game replays frame for frame), swaps, and paces to the frame rate
// where vsync does not. F11 toggles fullscreen (kept in the settings). Losing the keyboard or
// being minimised tells the engine, which pauses a bout; moves and resizes are remembered. With --record it writes every input event it
// applied, after the seed. Nothing in the loop waits on files or the network.
#include <fstream>
#include <memory>
#include <vector>

#include "platform/app/GamepadMapping.h"
#include "platform/app/InputScript.h"
#include "platform/app/Options.h"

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

    // Runs until the window closes, the game quits, the script ends or --frames have run.
    int run();

private:
    void reportFirstFrame() const;
    void pollEvents(long frame);
    void pollGamepads(long frame);
    void apply(const ScriptEvent& e);
    void clickCall(long frame, const std::vector<std::string>& calls);
    void updateScreenSize();
    void rememberWindowPlace();
    void toggleFullscreen();

    Engine& engine_;
    GlContext& context_;
    const Options& options_;
    std::vector<ScriptEvent> script_;
    std::size_t nextScripted_ = 0;
    std::ofstream record_;
    std::vector<void*> pads_;  // SDL_GameController*
    GamepadMapping padMapping_;
    bool closed_ = false;
};

}  // namespace rb
