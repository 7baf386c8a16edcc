/*
 * Fills an engine with the systems a run needs, set up from its options. The data folder is set
 * first, then each system is handed to the engine, which returns a reference used for any further
 * setup. Two conditions shape the result: the headless option, and whether a GL context is already
 * open, so a window must be opened before the call.
 */
#include "platform/app/Runner.h"

#include "platform/animation/AnimationSystem.h"
#include "platform/app/BoutReplays.h"
#include "platform/app/SdlClipboard.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/GlContext.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/GlScreenCapture.h"
#include "platform/services/Ads.h"
#include "platform/services/Analytics.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/HttpClient.h"
#include "platform/services/JavaBridge.h"
#include "platform/services/PrefStore.h"
#include "platform/services/PushMessaging.h"
#include "platform/services/ReportOutbox.h"
#include "platform/services/ScreenCapture.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/UiSystem.h"

namespace rb {

// A server given in the options wins over the built-in address. The browser runner fills an empty
// one with its page's origin beforehand.
std::string webServiceAddress(const Options& options) {
    return options.server.empty() ? settings::kWebServiceBaseUrl : options.server;
}

void installSystems(Engine& eng, const Options& options, std::unique_ptr<SettingsStore> settings) {
    eng.setDataDir(options.dataDir);
    // Settings the caller already loaded are moved in; with null, a store on the data folder's
    // settings.json is made instead.
    auto& store =
        eng.addSystem(settings ? std::move(settings) : std::make_unique<SettingsStore>(options.dataDir / "settings.json"));
    if (!options.difficulty.empty()) store.holdDifficultyForThisRun(options.difficulty);
    eng.addSystem(std::make_unique<UiSystem>());
    eng.addSystem(std::make_unique<PhysicsSystem>());
    eng.addSystem(std::make_unique<AnimationSystem>());
    eng.addSystem(std::make_unique<AudioSystem>(options.headless || options.mute));
    eng.addSystem(std::make_unique<PrefStore>(options.dataDir / "prefs.json"));
    auto& http = eng.addSystem(std::make_unique<HttpClient>(webServiceAddress(options)));
    // Headless frames count as a fixed length: at 50 fps, 0.02 s each.
    if (options.headless) http.setFrameWaitSeconds(1.0 / options.fps);
    eng.addSystem(std::make_unique<ReportOutbox>(options.dataDir / "outbox.json"));  // after the client it sends through
    eng.addSystem(std::make_unique<DeviceInfo>(options.dataDir));
    eng.addSystem(std::make_unique<PushMessaging>(options.dataDir));
    eng.addSystem(std::make_unique<Analytics>(options.dataDir));
    eng.addSystem(std::make_unique<Ads>());
    auto& bridge = eng.addSystem(std::make_unique<JavaBridge>());
    // Shared texts go to the system clipboard when there is a window; headless keeps them in memory.
    if (!options.headless && GlContext::isOpen()) bridge.setClipboard(std::make_unique<SdlClipboard>());
    // The context decides here, not the headless option: a headless run with one open still gets a
    // GlRenderer. Without one there is none, so lookups must allow for null.
    if (GlContext::isOpen()) {
        // Added before the renderer, which is given its address.
        auto& capture = eng.addSystem(std::make_unique<GlScreenCapture>());
        eng.addSystem(std::make_unique<GlRenderer>(&capture, !options.headless));
    } else {
        eng.addSystem(std::make_unique<ScreenCapture>());
    }
    // Last: the engine finds a system by trying each in turn, and the others are asked for far
    // more often.
    auto& replays = eng.addSystem(std::make_unique<BoutReplays>());
    if (!options.replayOut.empty()) replays.recordTo(options.replayOut);
}

}  // namespace rb
