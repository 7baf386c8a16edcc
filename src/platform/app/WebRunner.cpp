#include "platform/app/WebRunner.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/app/BoutReplays.h"
#include "platform/app/Runner.h"
#include "platform/app/ScriptPlayback.h"
#include "platform/app/SdlInput.h"
#include "platform/app/WebPageHooks.h"
#include "platform/core/Engine.h"
#include "platform/render/GlContext.h"
#include "platform/render/GlRenderer.h"

namespace rb {
namespace {

constexpr const char* kDataDir = "/data";     // the page mounts IndexedDB here
constexpr const char* kAssetsDir = "/assets"; // the packed assets

// clang-format off
EM_JS(char*, rb_page_origin, (), {
    return stringToNewUTF8(window.location.origin);
});
EM_JS(void, rb_first_frame_drawn, (), {
    if (Module.rbFirstFrame) Module.rbFirstFrame();
});
EM_JS(int, rb_page_upright, (), {
    return Module.rbUpright && Module.rbUpright() ? 1 : 0;
});
// The page's safe-area insets (env(safe-area-inset-*)) as fractions of its size: left, right, top,
// bottom into `out`.
EM_JS(void, rb_page_safe_insets, (float* out), {
    const f = Module.rbSafeInsets ? Module.rbSafeInsets() : [0, 0, 0, 0];
    for (let i = 0; i < 4; i++) HEAPF32[(out >> 2) + i] = f[i];
});
EM_JS(int, rb_page_touch_first, (), {
    return Module.rbTouchFirst && Module.rbTouchFirst() ? 1 : 0;
});
// clang-format on

std::string pageOrigin() {
    char* origin = rb_page_origin();
    std::string s = origin;
    std::free(origin);
    return s;
}

void frameCallback(void* runner) { static_cast<WebRunner*>(runner)->frame(); }

}  // namespace

WebRunner::WebRunner(Options options, std::unique_ptr<Session> session)
    : options_(std::move(options)),
      logSink_([this](std::string_view line) { log_.add(line); }),
      consoleSink_([](std::string_view line) { std::cerr << line << std::endl; }, LogLevel::Warning) {
    setPageLog(&log_);
    setenv("RALLYBRAWL_ASSETS", kAssetsDir, 0);
    options_.dataDir = kDataDir;
    // The web service is the one that served the page.
    if (options_.server.empty()) options_.server = pageOrigin();
    std::error_code ec;
    std::filesystem::create_directories(options_.dataDir, ec);

    WindowSettings ws;
    ws.width = options_.windowWidth;
    ws.height = options_.windowHeight;
    std::string error;
    context_ = GlContext::open(ws, error);
    if (!context_) {
        std::fprintf(stderr, "rallybrawl: no WebGL2 context: %s\n", error.c_str());
        return;
    }
    // A replay to watch (the page wrote it into the file system): its bout and its input. One the
    // game cannot watch is told to the page, which says so, and the game starts on its own road.
    std::optional<Replay> watched;
    if (!options_.replay.empty()) {
        try {
            watched = replayToWatch(options_.replay, *session);
            options_.scene = "fightScene";
            options_.difficulty = watched->difficulty;
        } catch (const ReplayError& e) {
            std::fprintf(stderr, "rallybrawl: %s\n", e.what());
            setPageReplayProblem(e.what());
            options_.replay.clear();
        }
    }
    auto engine = std::make_unique<Engine>();
    engine->setSession(std::move(session));
    if (options_.seeded) engine->seedRandom(options_.seed);
    engine->setScreenSize(context_->drawableSize());
    engine->setCanQuit(false);  // only the page's tab can end the program
    engine->setWindowSizable(false);  // the page sizes the canvas
    installSystems(*engine, options_);
    BoutReplays* replays = engine->system<BoutReplays>();
    if (watched) replays->watch(*watched);  // before the arena loads: its bout takes the replay's seed
    if (!engine->loadSceneNow(options_.scene)) {
        std::fprintf(stderr, "rallybrawl: no scene named %s\n", options_.scene.c_str());
        return;
    }
    engine_ = std::move(engine);
    data_ = std::make_unique<WebDataFolder>(options_.dataDir);
    pads_ = std::make_unique<SdlGamepads>();
    loop_ = std::make_unique<StepLoop>(*engine_, watched ? replayInput(*watched) : std::vector<ScriptEvent>{});
    replays_ = replays;
    loop_->setRecorder([replays](const ScriptEvent& e) { replays->applied(e); });
    loop_->setStepHooks([this, replays] { replays->beforeStep(*engine_); },
                        [this, replays](long step) {
                            replays->afterStep(*engine_);
                            trace_.add(step, simulationHash(*engine_), engine_->sceneLoads());
                        });
    setPageTrace(&trace_);
    setPageReplays(replays);
}

WebRunner::~WebRunner() {
    setPageLog(nullptr);
    setPageTrace(nullptr);
    setPageReplays(nullptr);
}

void WebRunner::pollEvents() {
    watching_ = replays_ && replays_->watching();
    int ww = 0, wh = 0;
    SDL_GetWindowSize(context_->window(), &ww, &wh);
    const WindowGeometry geo{{static_cast<float>(ww), static_cast<float>(wh)}, context_->drawableSize()};
    if (ww > 0) engine_->setPixelsPerPoint(geo.drawableSize.x / geo.windowSize.x);
    bool toggled = false;  // one pause or resume a frame, however many events said so
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        if (ev.type == SDL_WINDOWEVENT) windowEvent(ev.window.event);
        if (ev.type == SDL_KEYDOWN) keysUsed_ = true;
        if (pads_->handleEvent(ev)) engine_->setGamepadConnected(pads_->connected());
        if (watching_) {
            // The watcher's keys and touches change nothing of the bout: a tap pauses or resumes it.
            if (!toggled && pausesOrResumes(ev)) replays_->toggleHold();
            toggled = toggled || pausesOrResumes(ev);
            continue;
        }
        for (ScriptEvent& e : translateEvent(ev, geo)) loop_->queue(std::move(e));
    }
}

void WebRunner::windowEvent(int event) {
    if (event == SDL_WINDOWEVENT_SIZE_CHANGED) engine_->setScreenSize(context_->drawableSize());
    // A hidden page draws no frames: the quality ladder must not take that gap for a slow frame.
    if (event == SDL_WINDOWEVENT_HIDDEN || event == SDL_WINDOWEVENT_SHOWN)
        if (auto* renderer = engine_->system<GlRenderer>()) renderer->framesPaused();
    // Each change is told in turn: a page hidden and shown again within one frame (the browser
    // draws no frames while it is hidden) still pauses the bout.
    if (event == SDL_WINDOWEVENT_FOCUS_LOST || event == SDL_WINDOWEVENT_HIDDEN) {
        pageFocused_ = false;
        followPlayersEyes();
    }
    if (event == SDL_WINDOWEVENT_FOCUS_GAINED || event == SDL_WINDOWEVENT_SHOWN) {
        pageFocused_ = true;
        followPlayersEyes();
    }
}

void WebRunner::followPlayersEyes() {
    // A phone held upright shows the page's turn card over the game: the game is as unseen then
    // as behind another window, and a bout pauses itself the same way.
    const bool seen = pageFocused_ && !rb_page_upright();
    // A watched replay holds while unseen, until the watcher resumes it.
    if (watching_ && !seen) replays_->hold(true);
    if (seen == seen_ || watching_) return;
    seen_ = seen;
    loop_->queue(focusEvent(seen));
}

void WebRunner::pollGamepads() {
    const GamepadMapping::Output out = padMapping_.update(pads_->state());
    if (!out.events.empty() || !out.calls.empty()) keysUsed_ = true;
    if (watching_) return;
    for (const ScriptEvent& e : out.events) loop_->queue(e);
    if (!engine_->scene()) return;
    for (const auto& calls : out.calls)
        if (auto click = clickForCalls(*engine_->scene(), calls)) loop_->queue(std::move(*click));
}

void WebRunner::followPage() {
    // The drawing buffer follows the canvas's CSS size (resizes, rotation), the controls keep
    // inside its safe area, and a finger is the main pointer until a key is pressed.
    engine_->setScreenSize(context_->drawableSize());
    float insets[4] = {0, 0, 0, 0};
    rb_page_safe_insets(insets);
    engine_->setSafeInsets({insets[0], insets[1], insets[2], insets[3]});
    engine_->setTouchFirst(!keysUsed_ && rb_page_touch_first());
}

void WebRunner::frame() {
    followPage();
    pollEvents();
    followPlayersEyes();
    pollGamepads();
    loop_->setHeld(replays_->held());
    const double now = emscripten_get_now() / 1000.0;
    // The first frame steps once; after that, by the wall time since the frame before.
    const double elapsed = lastSeconds_ < 0 ? StepLoop::kStepSeconds : now - lastSeconds_;
    lastSeconds_ = now;
    loop_->drawnFrame(elapsed);
    context_->swap();
    workSeconds_ += emscripten_get_now() / 1000.0 - now;
    if (++drawnFrames_ == 1) reportFirstFrame();
    setFrameCounts({drawnFrames_, loop_->steps(), workSeconds_});
    data_->syncIfChanged();
}

void WebRunner::reportFirstFrame() const { rb_first_frame_drawn(); }

int runGame(const Options& options, std::unique_ptr<Session> session, FrameDriver) {
    // The browser runs the loop; the runner lives as long as the page. Its tests drive the page
    // itself, so it takes no frame driver.
    auto* runner = new WebRunner(options, std::move(session));
    if (!runner->ok()) return 1;
    emscripten_set_main_loop_arg(frameCallback, runner, 0, 1);
    return 0;
}

}  // namespace rb
