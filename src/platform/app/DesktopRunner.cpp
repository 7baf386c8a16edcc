#include "platform/app/DesktopRunner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <thread>

#include <SDL.h>

#include "platform/app/BoutReplays.h"
#include "platform/app/ScriptPlayback.h"
#include "platform/app/SimulationTrace.h"
#include "platform/assets/AssetCheck.h"
#include "platform/app/SdlInput.h"
#include "platform/app/SdlWindowPlace.h"
#include "platform/app/WindowSettingsSystem.h"
#include "platform/app/StopSignals.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/GlContext.h"
#include "platform/render/GlRenderer.h"
#include "platform/services/ScreenCapture.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/UiSystem.h"

namespace rb {
namespace {

constexpr float kScrollPerNotch = 0.1f;    // "Mouse ScrollWheel" units per wheel notch
constexpr double kStatsEverySeconds = 5.0;  // frame-time line in the log
// Taken while the program initialises, before main(): the start the first-frame time counts from.
const auto kProcessStart = std::chrono::steady_clock::now();

}  // namespace

DesktopRunner::DesktopRunner(Engine& engine, GlContext& context, const Options& options,
                             std::vector<ScriptEvent> script, std::uint32_t seed)
    : engine_(engine), context_(context), options_(options), loop_(engine, std::move(script)) {
    SDL_DisableScreenSaver();
    replays_ = engine_.system<BoutReplays>();
    watchedRun_ = replays_ && replays_->watching();
    if (!options.record.empty()) {
        record_.open(options.record, std::ios::trunc);
        if (!record_) std::fprintf(stderr, "rallybrawl: cannot write the recording %s\n", options.record.c_str());
        // Each line reaches the file at once: a run that ends without warning (the display gone,
        // the process killed) keeps everything recorded up to its last step.
        record_ << seedLine(seed) << '\n' << std::flush;
    }
    loop_.setRecorder([this](const ScriptEvent& e) {
        if (replays_) replays_->applied(e);
        if (record_.is_open() && e.kind != ScriptEvent::Kind::Screenshot) record_ << formatScriptEvent(e) << '\n' << std::flush;
    });
    loop_.setStepHooks([this] { if (replays_) replays_->beforeStep(engine_); },
                       [this](long step) {
                           if (replays_) replays_->afterStep(engine_);
                           if (trace_) trace_->add(step, simulationHash(engine_));
                       });
    const SettingsStore* store = settingsStore();
    firstWindow_ = !options.windowGiven && store && !store->settings().windowX;
    if (store) wantedSize_ = {store->settings().windowWidth, store->settings().windowHeight};
    if (auto* windowSettings = engine_.system<WindowSettingsSystem>()) windowSettings->setResized([this] { keepFrameOnDisplay(); });
    updateScreenSize();
}

DesktopRunner::~DesktopRunner() = default;

void DesktopRunner::updateScreenSize() { engine_.setScreenSize(context_.drawableSize()); }

FrameBorders DesktopRunner::borders() const { return frameBorders(context_.window()).value_or(FrameBorders{}); }

void DesktopRunner::rememberWindowPlace() {
    SettingsStore* store = settingsStore();
    if (!store || context_.fullscreen() || !onRealDesktop()) return;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(context_.window(), &x, &y);
    SDL_GetWindowSize(context_.window(), &w, &h);
    const ScreenPoint corner = frameCorner({x, y}, borders());  // where the window manager puts it back
    store->rememberWindow(corner.x, corner.y, w, h);
}

void DesktopRunner::settleWindow(long frame) {
    // A window manager frames a new window within a few frames; one that never does draws none.
    constexpr long kFramesToWaitForBorders = 30;
    if (settled_ || !onRealDesktop()) return;
    const std::optional<FrameBorders> framed = frameBorders(context_.window());
    if (!framed && frame < kFramesToWaitForBorders) return;
    settled_ = true;
    const FrameBorders b = framed.value_or(FrameBorders{});
    const ScreenBox usable = usableAreaOf(context_.window());
    const ScreenSize room = windowRoom(usable, b);
    if (SettingsStore* store = settingsStore()) store->setWindowRoom(WindowRoom{room.width, room.height});
    if (context_.fullscreen()) return;
    if (options_.windowGiven) {
        clampGivenWindow(usable, b);
        return;
    }
    const ScreenSize size = fitWindow(wantedSize_, usable, b);
    if (firstWindow_) {
        context_.setWindowSize(size.width, size.height);
        moveFrameTo(context_.window(), centredFrame(size, usable, b), b);
    } else if (int w = 0, h = 0; SDL_GetWindowSize(context_.window(), &w, &h), !windowFits({w, h}, usable, b)) {
        context_.setWindowSize(size.width, size.height);  // left on a larger display
        keepFrameOnDisplay();
    }
    updateScreenSize();
}

void DesktopRunner::clampGivenWindow(const ScreenBox& usable, const FrameBorders& b) {
    const ScreenSize wanted{options_.windowWidth, options_.windowHeight};
    if (windowFits(wanted, usable, b)) return;
    // Taken as given when it fits; larger, its title bar would leave the screen.
    const ScreenSize size = clampWindow(wanted, usable, b);
    log(LogLevel::Warning, clampWarning(wanted, size));
    context_.setWindowSize(size.width, size.height);
    moveFrameTo(context_.window(), centredFrame(size, usable, b), b);
    updateScreenSize();
}

void DesktopRunner::keepFrameOnDisplay() {
    if (context_.fullscreen() || !onRealDesktop()) return;
    const FrameBorders b = borders();
    const ScreenBox usable = usableAreaOf(context_.window());
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(context_.window(), &x, &y);
    SDL_GetWindowSize(context_.window(), &w, &h);
    const ScreenPoint corner = frameCorner({x, y}, b);
    const ScreenPoint inside = keptInside(corner, {w, h}, usable, b);
    if (!(inside == corner)) moveFrameTo(context_.window(), inside, b);
}

void DesktopRunner::toggleFullscreen() {
    const bool wanted = !context_.fullscreen();
    SettingsStore* store = settingsStore();
    if (store && store->settings().fullscreen != wanted) {
        Settings s = store->settings();
        s.fullscreen = wanted;
        store->change(s);  // the window follows at the end of the frame
    } else {
        context_.setFullscreen(wanted);  // --fullscreen for this run only: the settings already agree
    }
    updateScreenSize();
}

void DesktopRunner::clickCall(const std::vector<std::string>& calls) {
    if (!engine_.scene()) return;
    if (auto click = clickForCalls(*engine_.scene(), calls)) loop_.queue(std::move(*click));
}

void DesktopRunner::pollEvents() {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(context_.window(), &ww, &wh);
    const WindowGeometry geo{{static_cast<float>(ww), static_cast<float>(wh)}, context_.drawableSize()};
    watching_ = replays_ && replays_->watching();
    bool toggled = false;  // one pause or resume a frame, however many events said so
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT: closed_ = true; break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) updateScreenSize();
                // The game pauses a bout behind another window or in the task bar; a watched one
                // holds until the watcher resumes it.
                if (watching_ && (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST || ev.window.event == SDL_WINDOWEVENT_MINIMIZED))
                    replays_->hold(true);
                if (!watching_ && (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST || ev.window.event == SDL_WINDOWEVENT_MINIMIZED))
                    loop_.queue(focusEvent(false));
                if (!watching_ && (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || ev.window.event == SDL_WINDOWEVENT_RESTORED))
                    loop_.queue(focusEvent(true));
                if (ev.window.event == SDL_WINDOWEVENT_MOVED || ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    rememberWindowPlace();
                break;
            case SDL_KEYDOWN:
                if (ev.key.keysym.scancode == SDL_SCANCODE_F11 && !ev.key.repeat) toggleFullscreen();
                break;
            case SDL_MOUSEWHEEL: engine_.input().addScroll(static_cast<float>(ev.wheel.y) * kScrollPerNotch); break;
            default: break;
        }
        if (pads_.handleEvent(ev)) engine_.setGamepadConnected(pads_.connected());
        if (watching_) {
            // The watcher's keys, pointer and focus change nothing of the bout; they pause it.
            if (!toggled && pausesOrResumes(ev)) replays_->toggleHold();
            toggled = toggled || pausesOrResumes(ev);
            continue;
        }
        for (ScriptEvent& e : translateEvent(ev, geo)) loop_.queue(std::move(e));
    }
    loop_.setHeld(replays_ && replays_->held());
}

void DesktopRunner::pollGamepads() {
    const GamepadMapping::Output out = padMapping_.update(pads_.state());
    if (watching_) return;
    for (const ScriptEvent& e : out.events) loop_.queue(e);
    for (const auto& calls : out.calls) clickCall(calls);
}

void DesktopRunner::reportFirstFrame() const {
    const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProcessStart).count();
    std::fprintf(stderr, "first frame drawn %.0f ms after start\n", ms);
}

bool DesktopRunner::scriptOver() const {
    if (watchedRun_) return false;  // the window stays on, the result the player's, until it is closed
    const auto& script = loop_.script();
    return loop_.scriptFinished() && !options_.frames && loop_.steps() > script.back().frame;
}

int DesktopRunner::run() {
    using Clock = std::chrono::steady_clock;
    const long lastFrame = options_.frames ? *options_.frames : -1;
    // Offscreen with nothing to end the run: nobody watches, so stop after a while, keeping a
    // picture of the end.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool offscreen = driver && std::string_view(driver) == "offscreen";
    constexpr long kOffscreenFrames = 600;
    const long stopAfter = (offscreen && lastFrame < 0 && loop_.script().empty()) ? kOffscreenFrames : lastFrame;
    // A drawn frame never comes sooner than the cap allows (--fps, else a ceiling that keeps a
    // display without vsync from spinning).
    constexpr double kDefaultCapFps = 240.0;
    const auto minFrame = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / (options_.fpsCapped ? options_.fps : kDefaultCapFps)));
    AssetCheck* check = engine_.system<AssetCheck>();
    auto last = Clock::now();
    auto nextDue = last;
    auto statsStart = last;
    double workSum = 0;
    long statsFrames = 0, statsSteps = 0;
    for (long f = 1; !closed_ && !engine_.quitRequested() && !StopSignals::raised() && (stopAfter < 0 || f <= stopAfter);
         ++f) {
        const auto t0 = Clock::now();
        if (check && check->reportDamage()) return AssetCheck::kDamagedStatus;
        if (driver_) driver_(engine_, f);
        pollEvents();
        settleWindow(f);
        pollGamepads();
        if (scriptOver()) break;
        if (f == stopAfter && offscreen) captureScreenshot("last-frame.png", 1);
        // The first frame steps once, so that the scene's first tick is on screen at once.
        const double wall = f == 1 ? StepLoop::kStepSeconds : std::chrono::duration<double>(t0 - last).count();
        last = t0;
        statsSteps += loop_.drawnFrame(wall);
        const auto t1 = Clock::now();
        context_.swap();
        if (f == 1) {
            reportFirstFrame();
            if (check) check->begin();  // the main screen is up: the files are read whole behind it
        }
        workSum += std::chrono::duration<double>(t1 - t0).count();
        ++statsFrames;
        const auto now = Clock::now();
        if (std::chrono::duration<double>(now - statsStart).count() >= kStatsEverySeconds) {
            const FrameStats st = engine_.system<GlRenderer>() ? engine_.system<GlRenderer>()->lastFrame() : FrameStats{};
            const double span = std::chrono::duration<double>(now - statsStart).count();
            char line[160];
            std::snprintf(line, sizeof line, "frame: %.2f ms cpu+gpu submit, %.1f drawn/s, %.1f steps/s, %d draw calls, %ld triangles",
                          workSum / static_cast<double>(statsFrames) * 1000.0, statsFrames / span, statsSteps / span,
                          st.drawCalls, st.triangles);
            log(line);  // the log file's: the terminal stays quiet
            statsStart = now;
            workSum = 0;
            statsFrames = statsSteps = 0;
        }
        nextDue += minFrame;
        const auto after = Clock::now();
        if (after < nextDue) std::this_thread::sleep_until(nextDue);
        else if (after - nextDue > std::chrono::milliseconds(250)) nextDue = after;  // far behind: no race to catch up
    }
    rememberWindowPlace();  // the window manager's borders are surely known by now
    std::fprintf(stderr, "%ld game steps\n", loop_.steps());
    return 0;
}

}  // namespace rb
