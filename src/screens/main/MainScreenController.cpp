/*
 * Runs the main menu. start() builds the two fighters on the turntable, then starts the ads, the
 * music, the push subscriptions and the start report; update() afterwards handles the screenshot
 * key and the turning drag. Buttons and the Escape shortcut reach the handlers through the names
 * registered in awake(). Leaving for the map passes the music's position to the campaign and
 * changes scene through a delayed task, while the privacy page loads at once.
 */
#include "screens/main/MainScreenController.h"

#include <memory>

#include "data/GameSession.h"
#include "data/MenuServices.h"
#include "data/ConstantsScript.h"
#include "data/WebService.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/PrefStore.h"
#include "platform/services/ScreenCapture.h"

namespace {

// The midpoint of the two, x = -0.685, lies almost exactly on the turntable's centre at -0.68, so
// the pair turns about the point between them.
const rb::Vec3 kPlayer1Position{-1.37f, 0, -8};
const rb::Vec3 kPlayer2Position{0, 0, -8};
// Indices into the holder's characterPrefabArray; the main menu scene lists four entries, so 3 is
// the last.
constexpr std::size_t kPlayer1Template = 0;
constexpr std::size_t kPlayer2Template = 3;
constexpr float kMusicStartSeconds = 3.0f;
constexpr float kTurnDegreesPerPixel = 0.5f;
constexpr float kScreenChangeDelaySeconds = 0.5f;
constexpr int kShotScale = 2;
// These follow the order in which the scene adds the AudioSource components to the sound object;
// changing that order there means changing it here.
constexpr std::size_t kMusic = 0;
constexpr std::size_t kButtonSound = 1;

// Gives null when there is no holder, or the list is too short for the index, so callers have to
// test the result.
rb::GameObject* copyTemplate(rb::Scene& scene, const ConstantsScript* holder, std::size_t index, const rb::Vec3& position) {
    if (!holder || index >= holder->characterPrefabArray.size()) return nullptr;
    rb::GameObject* model = scene.instantiate(holder->characterPrefabArray[index].name, position, rb::Quat(1, 0, 0, 0));
    // A showpiece on the turntable: it turns with the table and does not fall, as there is no floor.
    if (model)
        if (auto* body = model->getComponent<rb::Rigidbody>()) body->isKinematic = true;
    return model;
}

void playIdle(rb::GameObject* model) {
    if (!model) return;
    if (auto* animator = model->getComponentInChildren<rb::Animator>()) animator->play("idle ready");
}

}  // namespace

// The scene binds its buttons and shortcuts to these exact strings, so a renamed entry has to be
// renamed there too.
void MainScreenController::awake() {
    registerMethod("gotoMapScreen", [this] { gotoMapScreen(); });
    registerMethod("gotoPrivacyPolicy", [this] { gotoPrivacyPolicy(); });
    registerMethod("gotoMainScreen", [this] { gotoMainScreen(); });
    registerMethod("reportAppStarted", [this] { reportAppStarted(); });
    registerMethod("RequestBanner", [this] { RequestBanner(); });
    registerMethod("askToQuit", [this] { askToQuit(); });
    registerMethod("confirmQuit", [this] { confirmQuit(); });
    registerMethod("cancelQuit", [this] { cancelQuit(); });
}

void MainScreenController::start() {
    if (quitButton && !engine().canQuit()) quitButton->setActive(false);
    // Has to run before playIdle(), since player1 and player2 are null until the models are made.
    placeCandidates();
    session_.menuServices().initializeAds(session_.ads().adsAndroidAppId);
    if (rb::DeviceInfo* d = rb::device()) d->setScreenNeverSleeps(true);
    playIdle(player1);
    playIdle(player2);
    startMusic();
    session_.menuServices().setCurrentScreen("Main Screen", "MainScreen");
    RequestBanner();
    // Without a push service both subscriptions are skipped. The handles are kept in members
    // because the handlers capture this.
    if (rb::PushMessaging* push = session_.menuServices().pushMessaging()) {
        tokenSubscription_ = push->subscribeTokenReceived(
            [this](rb::PushMessaging& sender, const rb::TokenReceivedEventArgs& t) { OnTokenReceived(sender, t); });
        messageSubscription_ = push->subscribeMessageReceived(
            [this](rb::PushMessaging& sender, const rb::MessageReceivedEventArgs& e) { OnMessageReceived(sender, e); });
    }
    startTask(reportAppStartedHit());
}

void MainScreenController::placeCandidates() {
    rb::Scene& scene = gameObject().scene();
    const ConstantsScript* holder = session_.me();
    player1 = copyTemplate(scene, holder, kPlayer1Template, kPlayer1Position);
    player2 = copyTemplate(scene, holder, kPlayer2Template, kPlayer2Position);
    if (player1 && player2) {
        // Each needs the other's position, so both models must exist before either is turned.
        player1->transform().lookAt(player2->transform().position());
        player2->transform().lookAt(player1->transform().position());
    }
    if (player2) {
        rb::Vec3 scale = player2->transform().localScale();
        // A negative x scale mirrors the second fighter left to right, so the two stances oppose
        // each other like reflections.
        scale.x = -scale.x;
        player2->transform().setLocalScale(scale);
    }
    rb::Transform* turntable = cube ? &cube->transform() : nullptr;
    // Comes last, once places and facings are set in scene coordinates; from here on, rotating the
    // cube carries both fighters.
    if (player1 && turntable) player1->transform().setParent(turntable, true);
    if (player2 && turntable) player2->transform().setParent(turntable, true);
}

void MainScreenController::startMusic() {
    // With no sound object the list is empty, and the size checks here and in gotoMapScreen() then
    // skip the sound.
    sounds = soundobject ? soundobject->getComponents<rb::AudioSource>() : std::vector<rb::AudioSource*>{};
    if (sounds.size() <= kMusic) return;
    sounds[kMusic]->setTime(kMusicStartSeconds);
    sounds[kMusic]->play();
}

void MainScreenController::update() {
    const rb::Input& in = engine().input();
    if (in.getKey(rb::Key::P))
        rb::captureScreenshot("shot" + rb::formatFloat(engine().time().levelTime) + ".png", kShotScale);
    turnTurntable();
}

void MainScreenController::turnTurntable() {
    const rb::Input& in = engine().input();
    // Exactly one finger turns the table; a second one on the screen stops it.
    if (!cube || in.touchCount() != 1) return;
    const rb::Touch& touch = in.getTouch(0);
    // A drag that began on a button or on the quit question leaves the turntable alone.
    if (touch.phase != rb::TouchPhase::Moved || in.touchCaptured(touch.fingerId)) return;
    // Only sideways movement counts: a drag of 40 pixels turns the table 20 degrees about its
    // vertical axis.
    cube->transform().rotate(rb::Vec3(0, kTurnDegreesPerPixel * touch.deltaPosition.x, 0));
}

void MainScreenController::RequestBanner() { session_.menuServices().requestBanner(); }

void MainScreenController::OnTokenReceived(rb::PushMessaging&, const rb::TokenReceivedEventArgs& token) {
    rb::log("****Received Registration Token: " + token.token);
    session_.campaign().pushtoken = token.token;
    // Saved at once, after the assignment, so that the new token does not wait for the next bout's
    // save.
    session_.campaign().saveStuff(engine().system<rb::PrefStore>());
}

void MainScreenController::OnMessageReceived(rb::PushMessaging&, const rb::MessageReceivedEventArgs& e) {
    rb::log("****Received a new message from: " + e.message.from);
}

void MainScreenController::gotoMapScreen() {
    if (sounds.size() > kButtonSound) sounds[kButtonSound]->play();
    if (sounds.size() > kMusic) {
        // The position is read while the music is still playing, before stop() can reset it.
        session_.campaign().lastMenuMusicTime = sounds[kMusic]->time();
        sounds[kMusic]->stop();
    }
    session_.menuServices().dropBanner();
    startTask(delayedScreenChange());
    if (ConstantsScript* holder = session_.me()) holder->uploadPushNotificationToken();
}

// The half second leaves the button sound time to be heard before the scene that holds its source
// is replaced.
rb::Task MainScreenController::delayedScreenChange() {
    co_await rb::WaitSeconds{kScreenChangeDelaySeconds};
    engine().loadScene("map");
}

void MainScreenController::gotoPrivacyPolicy() { engine().loadScene("privacyScene"); }

void MainScreenController::gotoMainScreen() { engine().loadScene("mainMenu"); }

// The argument is true when the game is visible. False freezes scaled time; true sets the scale to
// 1, whatever it was before.
void MainScreenController::OnHideGame(bool isGameShown) { engine().time().timeScale = isGameShown ? 1.0f : 0.0f; }

// Escape leads here as well, without the button, so canQuit() is checked again and not only when
// the button is hidden in start().
void MainScreenController::askToQuit() {
    if (quitDialog && engine().canQuit()) quitDialog->setActive(true);
}

// The progress is already on disk (every bout saves it); the stores write anything left at exit.
void MainScreenController::confirmQuit() { engine().requestQuit(); }

void MainScreenController::cancelQuit() {
    if (quitDialog) quitDialog->setActive(false);
}

void MainScreenController::reportAppStarted() { startTask(reportAppStartedHit()); }

// Passes on the request's own task without awaiting it here; startTask() in start() or
// reportAppStarted() runs it.
rb::Task MainScreenController::reportAppStartedHit() { return rbdata::reportingRequest(rbdata::startReportUrlNow()); }
