/*
 * Brings the session's campaign data up when the scene starts and sends the web-service requests
 * as tasks of this component. awake() makes this holder the session's current one and registers
 * three requests by name, and onDestroy() withdraws it. start() builds the state table, loads the
 * saved counters, saves again and asks for the standings. update() only watches the P key for a
 * screenshot.
 */
#include "data/ConstantsScript.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "data/WebService.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/PrefStore.h"
#include "platform/services/ScreenCapture.h"

namespace {
constexpr int kScreenshotScale = 3;

// Seconds from 1970-01-01 00:00 to the local date and time now (the local clock reading taken as
// if it were UTC), rounded to the nearest whole second, a half to the even neighbour.
long long localSecondsSince1970() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // tm_gmtoff is the local zone's offset east of UTC in seconds, daylight saving included: at
    // UTC+2 it adds 7200.
    const double seconds = std::chrono::duration<double>(now.time_since_epoch()).count() + double(local.tm_gmtoff);
    return static_cast<long long>(std::nearbyint(seconds));
}
}  // namespace

void ConstantsScript::awake() {
    session().holderWoke(*this);
    registerMethod("registerUser", [this] { registerUser(); });
    registerMethod("uploadPushNotificationToken", [this] { uploadPushNotificationToken(); });
    registerMethod("refreshOnlineStates", [this] { refreshOnlineStates(); });
}

void ConstantsScript::onDestroy() {
    session().holderEnded(*this);
}

void ConstantsScript::start() {
    session().holderWoke(*this);
    GameSession::Campaign& data = session().campaign();
    rb::PrefStore* store = engine().system<rb::PrefStore>();
    // The table has to exist before loadStuff(), which skips empty entries; run afterwards,
    // setupStates() would put the loaded counters back to 0.
    data.setupStates();
    data.loadStuff(store);
    data.buildRoster();
    // Asked before saveStuff() below, which writes the very key this looks for; after it, every
    // player would count as known and none would be registered.
    if (GameSession::playedBefore(store)) {
        rb::log("Not a new player");
    } else {
        rb::log("New player");
        startTask(registerer());
        startTask(uploadPushToken());
    }
    data.saveStuff(store);
    startTask(refresher());
}

void ConstantsScript::update() {
    if (!engine().input().getKeyDown(rb::Key::P)) return;
    const std::string n = std::to_string(localSecondsSince1970());
    rb::log("Saving file: Screenshot" + n);
    rb::captureScreenshot("Screenshot" + n + ".jpg", kScreenshotScale);
}

void ConstantsScript::registerUser() { startTask(registerer()); }
rb::Task ConstantsScript::registerer() { return rbdata::reportingRequest(rbdata::registrationUrlNow()); }
void ConstantsScript::uploadPushNotificationToken() { startTask(uploadPushToken()); }
rb::Task ConstantsScript::uploadPushToken() { return rbdata::reportingRequest(rbdata::pushTokenUrlNow(session())); }
void ConstantsScript::refreshOnlineStates() { startTask(refresher()); }
rb::Task ConstantsScript::refresher() { return rbdata::standingsRequest(session(), engine().system<rb::PrefStore>()); }
