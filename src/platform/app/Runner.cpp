#include "platform/app/Runner.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/app/BoutReplays.h"
#include "platform/app/DesktopRunner.h"
#include "platform/app/ReplayDownload.h"
#include "platform/app/SimulationTrace.h"
#include "platform/app/StepLoop.h"
#include "platform/app/WindowSettingsSystem.h"
#include "platform/assets/AssetCheck.h"
#include "platform/assets/AssetFolder.h"
#include "platform/assets/AssetList.h"
#include "platform/assets/ModelLoader.h"
#include "platform/app/InputScript.h"
#include "platform/app/ScriptPlayback.h"
#include "platform/app/SdlWindowPlace.h"
#include "platform/app/StopSignals.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/LogFile.h"
#include "platform/core/Random.h"
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"
#include "platform/core/BuildSettings.h"
#include "platform/render/GlContext.h"
#include "platform/render/GlRenderer.h"
#include "platform/services/ScreenCapture.h"
#include "platform/services/SettingsStore.h"

namespace rb {
namespace {

constexpr long kDefaultHeadlessFrames = 600;  // 10 s at 60 frames a second

bool wantsPictures(const Options& o, const std::vector<ScriptEvent>& script) {
    if (o.demo) return true;
    for (const ScriptEvent& e : script)
        if (e.kind == ScriptEvent::Kind::Screenshot) return true;
    return false;
}

// A window (or, headless, a hidden offscreen surface for screenshots); null when there is none.
std::unique_ptr<GlContext> openContext(const Options& o, const Settings& settings, bool headless) {
    WindowSettings ws;
    // The command line wins for this run; otherwise the window comes back where the player left it.
    ws.width = o.windowGiven || headless ? o.windowWidth : settings.windowWidth;
    ws.height = o.windowGiven || headless ? o.windowHeight : settings.windowHeight;
    if (!o.windowGiven && !headless) {
        ws.x = settings.windowX;
        ws.y = settings.windowY;
    }
    ws.fullscreen = (o.fullscreen || settings.fullscreen) && !headless;
    ws.icon = assetsDir() / "ui" / "icon.png";
    // A size of the player's own fits the display, frame included; --window is taken as given.
    if (!o.windowGiven && !headless) ws.place = placeNewWindow;
    ws.hidden = headless;
    ws.vsync = !headless;
    // Headless never shows a window; without any display the offscreen driver still draws.
    if (headless || (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")))
        setenv("SDL_VIDEODRIVER", "offscreen", headless ? 1 : 0);
    std::string error;
    auto ctx = GlContext::open(ws, error);
    if (!ctx) std::fprintf(stderr, "rallybrawl: no OpenGL 3.3 window: %s\n", error.c_str());
    return ctx;
}

// The end of a watched replay: 0 when it played as it was fought, 3 when it did not (or never
// reached its last step), with a line that says which.
int watchedStatus(const BoutReplays& replays, const std::filesystem::path& file) {
    if (replays.verdict() == true) return 0;
    std::fprintf(stderr, "rallybrawl: %s: %s\n", file.c_str(),
                 replays.verdict() ? "this replay did not play as it was fought (the final state differs): it was "
                                     "recorded by another build of the game, or it was changed"
                                   : "the run ended before the replay's last step");
    return 3;
}

}  // namespace

int runGame(const Options& given, std::unique_ptr<Session> session, FrameDriver driver) {
    Options options = given;
    // A watched replay brings its bout: the arena, its fighters, state and difficulty, its input.
    std::optional<Replay> watched;
    if (!options.replay.empty()) {
        if (!options.script.empty() || options.demo) {
            std::fprintf(stderr, "rallybrawl: --replay plays the replay's own input: no --script or --demo with it\n");
            return 2;
        }
        try {
            const std::string source = options.replay.string();
            watched = isReplayLink(source) ? replayToWatch(std::string_view(downloadReplay(source)), *session)
                                           : replayToWatch(options.replay, *session);
        } catch (const ReplayError& e) {
            std::fprintf(stderr, "rallybrawl: %s: %s\n", options.replay.c_str(), e.what());
            return 2;
        }
        options.scene = "fightScene";
        options.difficulty = watched->difficulty;
    }
    // A replay counts steps of 1/60 s, as a window steps whatever its drawn frame rate.
    if (!options.replayOut.empty() && options.headless && options.fpsCapped && options.fps != 60.0f) {
        std::fprintf(stderr, "rallybrawl: --replay-out records steps of 1/60 s: no other --fps in a headless run\n");
        return 2;
    }
    if (!Registry::scene(options.scene)) {
        std::string names;
        for (const std::string& n : Registry::sceneNames()) names += (names.empty() ? "" : ", ") + n;
        std::fprintf(stderr, "rallybrawl: --scene: no scene named %s (%s)\n", options.scene.c_str(), names.c_str());
        return 2;
    }
    // Without every file it ships with the game cannot play: say where it looked and stop.
    if (const std::string problem = assetProblem(assetsDir()); !problem.empty()) {
        std::fprintf(stderr, "rallybrawl: %s\n", problem.c_str());
        return 1;
    }
    // Every file read whole, behind the main screen once it shows; a direct start into play waits for it.
    auto assetCheck = std::make_unique<AssetCheck>(
        assetsDir(), std::vector<std::string_view>(generated::kAssetFiles.begin(), generated::kAssetFiles.end()));
    if (options.scene != Options{}.scene && !assetCheck->result().empty()) {
        assetCheck->reportDamage();
        return AssetCheck::kDamagedStatus;
    }
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "rallybrawl: cannot create the data folder %s: %s\n", options.dataDir.c_str(),
                     ec.message().c_str());
        return 1;
    }
    std::vector<ScriptEvent> script;
    std::optional<std::uint32_t> scriptSeed;
    // The demo walks the road by a script that ships with the game, unless a script is given.
    const std::filesystem::path scriptFile =
        !options.script.empty() ? options.script : options.demo ? assetsDir() / "demo" / "road.script" : std::filesystem::path();
    if (watched) {
        script = replayInput(*watched);
    } else if (!scriptFile.empty()) {
        try {
            std::ifstream in(scriptFile);
            if (!in) throw ScriptError(0, "cannot read the file");
            std::stringstream text;
            text << in.rdbuf();
            script = parseInputScript(text.str());
            scriptSeed = recordedSeed(text.str());
        } catch (const ScriptError& e) {
            std::fprintf(stderr, "rallybrawl: %s: %s\n", scriptFile.c_str(), e.what());
            return 2;
        }
    }
    LogFile logFile(options.dataDir / "rallybrawl.log");
    ScopedLogSink fileSink([&](std::string_view line) { logFile.write(line); });
    // A window's terminal shows the start, the folders and address used, warnings and errors; the
    // game's own lines go to the file alone. Headless runs print every line.
    ScopedLogSink stdoutSink([](std::string_view line) { std::cout << line << '\n'; },
                             options.headless ? LogLevel::Detail : LogLevel::Info);
    log(LogLevel::Info, "Assets from " + assetsDir().string());
    if (!options.headless) {  // a headless run's output stays the same from one data folder to the next
        log(LogLevel::Info, "Data in " + options.dataDir.string());
        log(LogLevel::Info, "Web service at " + webServiceAddress(options));
    }
    // A recording carries its seed, so that a replay draws the same numbers.
    std::uint32_t seed = options.seeded ? options.seed : scriptSeed.value_or(0);
    const bool seeded = options.seeded || scriptSeed || !options.record.empty();
    if (!options.seeded && !scriptSeed && !options.record.empty()) seed = static_cast<std::uint32_t>(std::time(nullptr));

    auto settings = std::make_unique<SettingsStore>(options.dataDir / "settings.json");
    std::unique_ptr<GlContext> context;
    if (!options.headless || wantsPictures(options, script))
        context = openContext(options, settings->settings(), options.headless);
    if (!options.headless && !context) return 1;

    const StopSignals stopSignals;  // after the window opened: these handlers win over the video system's
    Engine eng;
    AssetCheck& check = eng.addSystem(std::move(assetCheck));  // first: a scene change waits for it
    eng.setSession(std::move(session));
    if (seeded) Random::seed(seed);  // the engine's own generator
    if (context) eng.setScreenSize(context->drawableSize());
    installSystems(eng, options, std::move(settings));
    BoutReplays& replays = *eng.system<BoutReplays>();
    if (watched) replays.watch(*watched);
    std::unique_ptr<TraceFile> trace;
    if (!options.trace.empty()) {
        trace = std::make_unique<TraceFile>(options.trace);
        if (!trace->ok()) {
            std::fprintf(stderr, "rallybrawl: cannot write the trace %s\n", options.trace.c_str());
            return 1;
        }
    }
    if (context && !options.headless) eng.addSystem(std::make_unique<WindowSettingsSystem>(*context));
    if (!eng.loadSceneNow(options.scene)) {
        std::fprintf(stderr, "rallybrawl: no scene named %s\n", options.scene.c_str());
        return 2;
    }
    if (!options.headless) {
        DesktopRunner runner(eng, *context, options, std::move(script), seed);
        runner.setFrameDriver(std::move(driver));
        runner.setTrace(trace.get());
        return runner.run();
    }

    // A watched replay runs as fast as it can, to its bout's last step.
    const long frames = options.frames ? *options.frames
                        : watched          ? static_cast<long>(watched->steps)
                        : !script.empty()  ? script.back().frame
                                           : kDefaultHeadlessFrames;
    const float frameSeconds = watched ? static_cast<float>(StepLoop::kStepSeconds) : 1.0f / options.fps;
    std::size_t next = 0;
    for (long f = 1; f <= frames && !eng.quitRequested() && !StopSignals::raised(); ++f) {
        if (check.reportDamage()) return AssetCheck::kDamagedStatus;
        replays.beforeStep(eng);
        while (next < script.size() && script[next].frame == f) {
            replays.applied(script[next]);
            applyScriptEvent(eng, script[next++]);
        }
        eng.frame(frameSeconds);
        check.begin();  // after the first frame, as in a window
        replays.afterStep(eng);
        if (trace) trace->add(f, simulationHash(eng));
    }
    std::cout.flush();
    return watched ? watchedStatus(replays, options.replay) : 0;
}

}  // namespace rb
