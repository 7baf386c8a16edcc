#pragma once
// An engine with the client's services over a fresh data folder, talking to a given server, with
// the log captured and every request start recorded together with whether the progress store
// already held "PlayedLastTime" at that moment.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameEngine.h"
#include "TestEngine.h"
#include "data/GameSession.h"
#include "platform/services/Ads.h"
#include "platform/services/Analytics.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/HttpClient.h"
#include "platform/services/JavaBridge.h"
#include "platform/services/PrefStore.h"
#include "platform/services/PushMessaging.h"

namespace rbtest {

inline std::filesystem::path freshDataDir(const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() / ("rb_client_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

struct RequestStart {
    std::string url;
    bool markerStored;  // "PlayedLastTime" was in the store when the request left
};

struct ClientEngine {
    explicit ClientEngine(const std::filesystem::path& dataDir, const std::string& server) {
        engine.setDataDir(dataDir);
        store = &engine.addSystem(std::make_unique<rb::PrefStore>(dataDir / "prefs.json"));
        http = &engine.addSystem(std::make_unique<rb::HttpClient>(server));
        http->setFrameWaitSeconds(kFrame);
        http->onStart = [this](const std::string& url) { starts.push_back({url, store->hasKey("PlayedLastTime")}); };
        engine.addSystem(std::make_unique<rb::DeviceInfo>(dataDir));
        push = &engine.addSystem(std::make_unique<rb::PushMessaging>(dataDir));
        engine.addSystem(std::make_unique<rb::Analytics>(dataDir));
        engine.addSystem(std::make_unique<rb::Ads>());
        engine.addSystem(std::make_unique<rb::JavaBridge>());
    }

    // Runs frames until `done` holds; gives up after a few real seconds.
    bool runUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine.frame(kFrame);
        }
        return true;
    }
    bool logged(std::string_view line) const { return log.contains(line); }
    bool loggedStart(std::string_view prefix) const {
        for (const auto& l : log.lines)
            if (l.starts_with(prefix)) return true;
        return false;
    }

    LogCapture log;
    rbtest::GameEngine engine;
    GameSession& session = GameSession::of(engine);
    rb::PrefStore* store = nullptr;
    rb::HttpClient* http = nullptr;
    rb::PushMessaging* push = nullptr;
    std::vector<RequestStart> starts;
};

// File name of a request URL ("getstatestandings.php").
inline std::string fileOf(const std::string& url) {
    const std::string path = url.substr(0, url.find('?'));
    return path.substr(path.rfind('/') + 1);
}

}  // namespace rbtest
