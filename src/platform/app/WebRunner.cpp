#include "platform/app/WebRunner.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/app/Runner.h"
#include "platform/app/ScriptPlayback.h"
#include "platform/app/SdlInput.h"
#include "platform/app/WebPageHooks.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/render/GlContext.h"
#include "platform/render/GlRenderer.h"

namespace rb {
namespace {

constexpr double kStepSeconds = 1.0 / 60.0;  // one game step
constexpr int kMaxStepsPerFrame = 5;          // after a stall (a hidden tab) the game skips ahead
constexpr const char* kDataDir = "/data";     // the page mounts IndexedDB here
constexpr const char* kAssetsDir = "/assets"; // the packed assets

// clang-format off
EM_JS(char*, rb_page_origin, (), {
    return stringToNewUTF8(window.location.origin);
});
EM_JS(void, rb_first_frame_drawn, (), {
    if (Module.rbFirstFrame) Module.rbFirstFrame();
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

WebRunner::WebRunner(Options options)
    : options_(std::move(options)), consoleSink_([](std::string_view line) { std::cout << line << std::endl; }) {
    setenv("RALLYBRAWL_ASSETS", kAssetsDir, 0);
    options_.dataDir = kDataDir;
    // The web service is the one that served the page.
    if (options_.server.empty()) options_.server = pageOrigin();
    std::error_code ec;
    std::filesystem::create_directories(options_.dataDir, ec);
    if (options_.seeded) Random::seed(options_.seed);

    WindowSettings ws;
    ws.width = options_.windowWidth;
    ws.height = options_.windowHeight;
    std::string error;
    context_ = GlContext::open(ws, error);
    if (!context_) {
        std::fprintf(stderr, "rallybrawl: no WebGL2 context: %s\n", error.c_str());
        return;
    }
    auto engine = std::make_unique<Engine>();
    engine->setScreenSize(context_->drawableSize());
    installSystems(*engine, options_);
    if (!engine->loadSceneNow(options_.scene)) {
        std::fprintf(stderr, "rallybrawl: no scene named %s\n", options_.scene.c_str());
        return;
    }
    engine_ = std::move(engine);
    data_ = std::make_unique<WebDataFolder>(options_.dataDir);
    pads_ = std::make_unique<SdlGamepads>();
}

WebRunner::~WebRunner() = default;

void WebRunner::apply(const ScriptEvent& e) { applyScriptEvent(*engine_, e); }

void WebRunner::pollEvents() {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(context_->window(), &ww, &wh);
    const WindowGeometry geo{{static_cast<float>(ww), static_cast<float>(wh)}, context_->drawableSize()};
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            engine_->setScreenSize(context_->drawableSize());
        pads_->handleEvent(ev);
        for (ScriptEvent& e : translateEvent(ev, geo)) pending_.push_back(std::move(e));
    }
}

void WebRunner::pollGamepads() {
    const GamepadMapping::Output out = padMapping_.update(pads_->state());
    for (const ScriptEvent& e : out.events) pending_.push_back(e);
    if (!engine_->scene()) return;
    for (const auto& calls : out.calls)
        if (auto click = clickForCalls(*engine_->scene(), calls)) pending_.push_back(std::move(*click));
}

namespace {

// The same key, button, pointer or finger.
bool sameControl(const ScriptEvent& a, const ScriptEvent& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case ScriptEvent::Kind::Key: return a.key == b.key;
        case ScriptEvent::Kind::Button: return a.name == b.name;
        case ScriptEvent::Kind::Touch: return a.finger == b.finger;
        case ScriptEvent::Kind::Pointer: return true;
        default: return false;
    }
}

}  // namespace

// Input waits for the next step; a release of something pressed in the same step waits for the
// step after, so that a press and its release within one displayed frame both count.
void WebRunner::applyInputOfOneStep() {
    std::size_t taken = 0;
    for (; taken < pending_.size(); ++taken) {
        const ScriptEvent& e = pending_[taken];
        const bool releasesEarlierPress =
            e.phase == ScriptEvent::Phase::Up &&
            std::any_of(pending_.begin(), pending_.begin() + static_cast<long>(taken), [&](const ScriptEvent& d) {
                return d.phase == ScriptEvent::Phase::Down && sameControl(d, e);
            });
        if (releasesEarlierPress) break;
        apply(e);
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(taken));
}

void WebRunner::runOwedSteps(double now) {
    if (lastSeconds_ < 0) lastSeconds_ = now - kStepSeconds;
    owedSeconds_ = std::min(owedSeconds_ + (now - lastSeconds_), kMaxStepsPerFrame * kStepSeconds);
    lastSeconds_ = now;
    // Each engine frame renders at its end: only the last step of a displayed frame draws.
    GlRenderer* renderer = engine_->system<GlRenderer>();
    while (owedSeconds_ >= kStepSeconds) {
        owedSeconds_ -= kStepSeconds;
        if (renderer) renderer->setPresents(owedSeconds_ < kStepSeconds);
        applyInputOfOneStep();
        engine_->frame(static_cast<float>(kStepSeconds));
        ++steps_;
    }
    if (renderer) renderer->setPresents(true);
}

void WebRunner::frame() {
    // The drawing buffer follows the canvas's CSS size (resizes, rotation).
    engine_->setScreenSize(context_->drawableSize());
    pollEvents();
    pollGamepads();
    const double start = emscripten_get_now() / 1000.0;
    runOwedSteps(start);
    context_->swap();
    workSeconds_ += emscripten_get_now() / 1000.0 - start;
    if (++drawnFrames_ == 1) reportFirstFrame();
    setFrameCounts({drawnFrames_, steps_, workSeconds_});
    data_->syncIfChanged();
}

void WebRunner::reportFirstFrame() const { rb_first_frame_drawn(); }

int runGame(const Options& options) {
    // The browser runs the loop; the runner lives as long as the page.
    auto* runner = new WebRunner(options);
    if (!runner->ok()) return 1;
    emscripten_set_main_loop_arg(frameCallback, runner, 0, 1);
    return 0;
}

}  // namespace rb
