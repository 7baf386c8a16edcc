/*
 * Turns presses on the map into a state title and a camera target, and moves the camera towards
 * that target frame by frame. handleTouch and zoomToogle only set targetPosition and zoomedIn;
 * update does the moving, so a zoom takes several frames. Leaving goes through
 * showSelectFighterScreen, which settles the state, stores the music position in the session and
 * starts the delayed scene load.
 */
#include "menus/TouchHandlerStateSelect.h"

#include "data/GameSession.h"
#include "menus/MenuAnalytics.h"
#include "menus/MenuBanner.h"
#include "menus/MenuSounds.h"
#include "menus/StateLookup.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/UiSystem.h"

namespace {

// Positions in the list that collectSounds returns, so they depend on the order of the sounds
// under soundsObject.
constexpr std::size_t kMusic = 0;
constexpr std::size_t kButtonSound = 1;
constexpr std::size_t kTouchSound = 2;

}  // namespace

void TouchHandlerStateSelect::awake() {
    // Registered under strings, so the spelling here has to match the name a caller uses.
    registerMethod("zoomToogle", [this] { zoomToogle(); });
    registerMethod("showSelectFighterScreen", [this] { showSelectFighterScreen(); });
}

void TouchHandlerStateSelect::start() {
    menus::requestBanner(GameSession::of(*this));
    if (bigmessage) {
        bigmessage->text.clear();
        bigmessage->gameObject().setActive(false);
    }
    camera = gameObject().scene().find("Main Camera");
    // Starting from the camera's own position keeps it still in the first update, until the target
    // is set below the move.
    if (camera) targetPosition = camera->transform().position();
    if (zoombutton) {
        zoombutton->setEnabled(true);
        zoombutton->gameObject().setActive(false);
    }
    sounds = menus::collectSounds(soundsObject);
}

void TouchHandlerStateSelect::update() {
    // A press taken by the interface ends the whole update, so the camera also pauses for that
    // frame.
    if (const auto press = primaryPress())
        if (!handleTouch(*press)) return;
    if (camera) {
        rb::Transform& t = camera->transform();
        t.setPosition(rb::moveTowards(t.position(), targetPosition, kCameraSpeed * engine().time().deltaTime));
    }
    // While zoomed in only the height is forced, keeping the touched x and z; zoomed out, the
    // whole target is replaced. At 5 units a second the drop from 7.7 to 3 takes about 0.94 s if
    // straight down.
    if (zoomedIn)
        targetPosition.y = kZoomedInHeight;
    else
        targetPosition = kOverviewPosition;
}

std::optional<rb::Vec2> TouchHandlerStateSelect::primaryPress() const {
    const rb::Input& in = engine().input();
    if (in.getMouseButtonDown(0)) return in.mousePosition();
    // Only the frame in which the first touch begins counts, so a held finger does not select
    // again and again.
    if (in.touchCount() > 0 && in.getTouch(0).phase == rb::TouchPhase::Began) return in.getTouch(0).position;
    return std::nullopt;
}

bool TouchHandlerStateSelect::handleTouch(rb::Vec2 screenPoint) {
    if (const auto* ui = engine().system<rb::UiSystem>(); ui && ui->selected()) return false;
    const rb::Camera* cam = camera ? camera->getComponent<rb::Camera>() : nullptr;
    if (!cam || !rayCaster) return true;
    const std::optional<rb::RaycastHit> hit = rayCaster(*cam, screenPoint);
    if (!hit || !hit->gameObject) return true;
    menus::playSound(sounds, kTouchSound);
    const std::string& hitName = hit->gameObject->name();
    // The sea leaves the title as it was, but a touch on it can still zoom below.
    if (hitName != kSeaName)
        if (rb::GameObject* title = gameObject().scene().find("StateTitle"))
            if (auto* text = title->getComponent<rb::Text>()) text->text = alphaOnly(hitName);
    if (insideZoomRectangle(hit->point)) {
        // The height taken from this object serves for one camera step only; update then sets it
        // to kZoomedInHeight.
        targetPosition = transform().position();
        targetPosition.x = hit->point.x;
        targetPosition.z = hit->point.z;
        zoomedIn = true;
        showZoomButton(true);
    }
    return true;
}

bool TouchHandlerStateSelect::insideZoomRectangle(const rb::Vec3& p) {
    return p.x > kZoomMinX && p.x < kZoomMaxX && p.z > kZoomMinZ && p.z < kZoomMaxZ;
}

void TouchHandlerStateSelect::showZoomButton(bool shown) {
    if (zoombutton) zoombutton->gameObject().setActive(shown);
}

void TouchHandlerStateSelect::zoomToogle() {
    rb::log("**************************************");
    zoomedIn = !zoomedIn;
    menus::playSound(sounds, kButtonSound);
    if (!zoomedIn) showZoomButton(false);
}

void TouchHandlerStateSelect::showSelectFighterScreen() {
    GameSession& session = GameSession::of(*this);
    // A state already in the session is kept; a random one only fills the gap.
    if (!session.currentState) session.currentState = menus::randomState(session);
    const std::shared_ptr<State> state = session.currentState;
    const std::string name = state ? state->name : std::string();
    menus::logAnalyticsEvent("State Played " + name);
    if (bigmessage) {
        bigmessage->gameObject().setActive(true);
        bigmessage->text = "Clash in " + name;
    }
    menus::playSound(sounds, kButtonSound);
    if (const rb::AudioSource* music = menus::soundAt(sounds, kMusic)) session.lastMenuMusicTime = music->time();
    menus::dropBanner(session);
    startTask(loadSelectionLater());
}

rb::Task TouchHandlerStateSelect::loadSelectionLater() {
    // The message and the button sound get this half second before the scene changes.
    co_await rb::WaitSeconds{kLeaveDelay};
    engine().loadScene("charSelect");
}

std::string TouchHandlerStateSelect::alphaOnly(std::string_view input) { return menus::alphaOnly(input); }
