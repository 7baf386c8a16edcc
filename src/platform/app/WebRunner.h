#pragma once
// The browser build's frame loop. The browser calls frame() once per displayed frame
// (requestAnimationFrame); each call queues the page's input events (keyboard, mouse, touches,
// gamepads) for the game's steps, lets the clock (StepLoop) run the steps owed at 60 a second of
// wall-clock time and render once, and keeps the data folder written through to IndexedDB. It
// follows the page: the canvas's size, its safe area and whether a finger is the main pointer.
// Built once by runGame and alive as long as the page: the browser owns the loop, so nothing of it
// may live on the stack of main().
#include <memory>
#include <vector>

#include "platform/app/GamepadMapping.h"
#include "platform/app/SimulationTrace.h"
#include "platform/app/InputScript.h"
#include "platform/app/SdlGamepads.h"
#include "platform/app/StepLoop.h"
#include "platform/app/Options.h"
#include "platform/app/WebDataFolder.h"
#include "platform/core/Log.h"
#include "platform/core/LogRing.h"
#include "platform/core/Session.h"

namespace rb {

class BoutReplays;
class Engine;
class GlContext;

class WebRunner {
public:
    // Opens the canvas's context and loads the first scene; ok() tells whether that worked.
    WebRunner(Options options, std::unique_ptr<Session> session);
    ~WebRunner();
    WebRunner(const WebRunner&) = delete;
    WebRunner& operator=(const WebRunner&) = delete;

    bool ok() const { return engine_ != nullptr; }
    // One displayed frame.
    void frame();

private:
    void pollEvents();
    void pollGamepads();
    void windowEvent(int sdlWindowEvent);
    // Tells the game when the page stops or starts being seen (hidden, unfocused, or covered by
    // the turn card of a phone held upright).
    void followPlayersEyes();
    void reportFirstFrame() const;
    // The canvas's size and safe area, and whether the player plays by touch (a coarse pointer,
    // no key pressed nor pad used yet).
    void followPage();

    // The game's log stays off the page's console (a line a step would cost the frame time); the
    // page reads the last lines back when asked.
    static constexpr std::size_t kLogLinesKept = 4096;
    Options options_;
    LogRing log_{kLogLinesKept};
    ScopedLogSink logSink_;
    ScopedLogSink consoleSink_;  // warnings and errors still reach the page's console
    std::unique_ptr<GlContext> context_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<WebDataFolder> data_;
    std::unique_ptr<SdlGamepads> pads_;
    GamepadMapping padMapping_;
    std::unique_ptr<StepLoop> loop_;
    SceneTrace trace_;         // the lines of the scene being played or watched (rallybrawl.trace())
    BoutReplays* replays_ = nullptr;
    bool watching_ = false;    // a replay plays: the page's input changes nothing
    double lastSeconds_ = -1;  // wall time of the previous displayed frame
    bool pageFocused_ = true;  // as SDL last reported the page's focus and visibility
    bool seen_ = true;         // as the game was last told
    bool keysUsed_ = false;    // a key was pressed or a pad used on this page: not by touch alone
    long drawnFrames_ = 0;
    double workSeconds_ = 0;
};

}  // namespace rb
