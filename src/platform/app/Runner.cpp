#include "platform/app/Runner.h"

#include <cstdio>
#include <fstream>
#include <iostream>

#include "platform/app/InputScript.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/BuildSettings.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/services/Ads.h"
#include "platform/services/Analytics.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/HttpClient.h"
#include "platform/services/JavaBridge.h"
#include "platform/services/PrefStore.h"
#include "platform/services/PushMessaging.h"
#include "platform/services/ScreenCapture.h"
#include "platform/ui/UiSystem.h"

namespace rb {
namespace {

constexpr long kDefaultHeadlessFrames = 600;  // 10 s at 60 frames a second

void applyEvent(Engine& eng, const ScriptEvent& e) {
    Input& in = eng.input();
    const bool down = e.phase == ScriptEvent::Phase::Down;
    switch (e.kind) {
        case ScriptEvent::Kind::Key: in.setKey(e.key, down); break;
        case ScriptEvent::Kind::Axis: in.setAxis(e.name, e.value); break;
        case ScriptEvent::Kind::Button: in.setButton(e.name, down); break;
        case ScriptEvent::Kind::Pointer:
            in.setMousePosition(e.position);
            if (e.phase != ScriptEvent::Phase::Move) in.setMouseButton(0, down);
            break;
        case ScriptEvent::Kind::Touch: in.setTouch(e.finger, e.position, e.phase != ScriptEvent::Phase::Up); break;
        case ScriptEvent::Kind::Click:
            if (auto* ui = eng.system<UiSystem>(); !ui || !eng.scene() || !ui->clickByName(*eng.scene(), e.name))
                log("Script: no button " + e.name + " to click");
            break;
        case ScriptEvent::Kind::Screenshot: captureScreenshot(e.name, 1); break;
        case ScriptEvent::Kind::Quit: eng.requestQuit(); break;
    }
}

}  // namespace

void installSystems(Engine& eng, const Options& options) {
    eng.setDataDir(options.dataDir);
    eng.addSystem(std::make_unique<UiSystem>());
    eng.addSystem(std::make_unique<PhysicsSystem>());
    eng.addSystem(std::make_unique<PrefStore>(options.dataDir / "prefs.json"));
    eng.addSystem(std::make_unique<ScreenCapture>());
    auto& http = eng.addSystem(std::make_unique<HttpClient>(options.server.empty() ? settings::kWebServiceBaseUrl : options.server));
    if (options.headless) http.setFrameWaitSeconds(1.0 / options.fps);
    eng.addSystem(std::make_unique<DeviceInfo>(options.dataDir));
    eng.addSystem(std::make_unique<PushMessaging>(options.dataDir));
    eng.addSystem(std::make_unique<Analytics>(options.dataDir));
    eng.addSystem(std::make_unique<Ads>());
    eng.addSystem(std::make_unique<JavaBridge>());
}

int runGame(const Options& options) {
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "rallybrawl: cannot create the data folder %s: %s\n", options.dataDir.c_str(),
                     ec.message().c_str());
        return 1;
    }
    std::vector<ScriptEvent> script;
    if (!options.script.empty()) {
        try {
            script = loadInputScript(options.script);
        } catch (const ScriptError& e) {
            std::fprintf(stderr, "rallybrawl: %s: %s\n", options.script.c_str(), e.what());
            return 2;
        }
    }
    std::ofstream logFile(options.dataDir / "rallybrawl.log", std::ios::trunc);
    ScopedLogSink fileSink([&](std::string_view line) { logFile << line << '\n'; });
    ScopedLogSink stdoutSink([](std::string_view line) { std::cout << line << '\n'; });
    if (options.seeded) Random::seed(options.seed);

    Engine eng;
    installSystems(eng, options);
    if (!eng.loadSceneNow(options.scene)) {
        std::fprintf(stderr, "rallybrawl: no scene named %s\n", options.scene.c_str());
        return 2;
    }
    const long frames = options.frames ? *options.frames
                        : !script.empty() ? script.back().frame
                                          : kDefaultHeadlessFrames;
    const float frameSeconds = 1.0f / options.fps;
    std::size_t next = 0;
    for (long f = 1; f <= frames && !eng.quitRequested(); ++f) {
        while (next < script.size() && script[next].frame == f) applyEvent(eng, script[next++]);
        eng.frame(frameSeconds);
    }
    std::cout.flush();
    return 0;
}

}  // namespace rb
