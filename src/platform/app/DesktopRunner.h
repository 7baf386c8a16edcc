#pragma once
// The frame loop in a window: reads SDL's events into the per-step input queue (keyboard, mouse,
// touches, scroll, gamepads with hot-plugging), lets the step loop run the game at 60 Hz of wall
// time with its input (scripted events by step), swaps, and caps the drawn frame rate at --fps
// where given. F11 toggles fullscreen (kept in the settings). Losing the keyboard or being
// minimised tells the engine, which pauses a bout; moves and resizes are remembered by the frame's
// corner, and the first window is fitted to the display's usable area (SdlWindowPlace); a --window
// larger than that area is cut to it with a warning. With
// --record it writes every input event as its step applied it, after the seed. Nothing in the
// loop waits on files or the network.
#include <fstream>
#include <memory>
#include <vector>

#include "platform/app/FrameDriver.h"
#include "platform/app/GamepadMapping.h"
#include "platform/app/InputScript.h"
#include "platform/app/Options.h"
#include "platform/app/SdlGamepads.h"
#include "platform/app/StepLoop.h"
#include "platform/app/WindowPlacement.h"

namespace rb {

class BoutReplays;
class Engine;
class GlContext;
class TraceFile;

class DesktopRunner {
public:
    DesktopRunner(Engine& engine, GlContext& context, const Options& options, std::vector<ScriptEvent> script,
                  std::uint32_t seed);
    ~DesktopRunner();
    DesktopRunner(const DesktopRunner&) = delete;
    DesktopRunner& operator=(const DesktopRunner&) = delete;

    // Runs until the window closes, the game quits, the script ends or --frames drawn frames have run.
    int run();
    // Called at the start of every drawn frame (FrameDriver).
    void setFrameDriver(FrameDriver driver) { driver_ = std::move(driver); }
    // Where each step's trace line goes (--trace), if anywhere; not owned.
    void setTrace(TraceFile* trace) { trace_ = trace; }

private:
    void reportFirstFrame() const;
    void pollEvents();
    void pollGamepads();
    void clickCall(const std::vector<std::string>& calls);
    void updateScreenSize();
    bool scriptOver() const;
    void rememberWindowPlace();
    // Once the window manager has framed the window: the room for the settings' window sizes, and
    // a first window fitted and centred with the real borders.
    void settleWindow(long frame);
    // A --window larger than the usable area: cut to it, centred, with a warning.
    void clampGivenWindow(const ScreenBox& usable, const FrameBorders& borders);
    // After a size from the settings: the frame moved back inside the usable area if it left it.
    void keepFrameOnDisplay();
    FrameBorders borders() const;
    void toggleFullscreen();

    Engine& engine_;
    GlContext& context_;
    const Options& options_;
    StepLoop loop_;
    std::ofstream record_;
    SdlGamepads pads_;
    GamepadMapping padMapping_;
    bool closed_ = false;
    bool firstWindow_ = false;  // no place remembered nor given: centred by the runner
    ScreenSize wantedSize_;     // the settings' size at the start, before the window was fitted
    bool settled_ = false;
    FrameDriver driver_;
    BoutReplays* replays_ = nullptr;
    TraceFile* trace_ = nullptr;
    // Watching a replay: the bout plays the replay's input alone, none of the window's.
    bool watching_ = false;
    bool watchedRun_ = false;  // this run began with a replay to watch
};

}  // namespace rb
