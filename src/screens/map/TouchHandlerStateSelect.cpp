/*
 * Turns presses, drags, pinches, the wheel and key steps into a picked state and a moving map
 * camera. Taps that hit something, key picks and the pick handed over at the start go through
 * touchHit. The camera is kept in two layers: glidePosition_ moves towards targetPosition, and
 * placeCamera adds yaw_, tilt_ and zoom_ on top. The camera's transform is written anew on each
 * glide step, so a move has to go into those fields to last.
 */
#include "screens/map/TouchHandlerStateSelect.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "data/GameSession.h"
#include "data/MenuServices.h"
#include "screens/shared/MenuSounds.h"
#include "data/StateTable.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/assets/ModelLabels.h"
#include "platform/core/Scene.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/ShownButton.h"
#include "platform/ui/UiSystem.h"

namespace {

// Indices into `sounds`, so they depend on the order in which collectSounds gives the sources.
constexpr std::size_t kMusic = 0;
constexpr std::size_t kButtonSound = 1;
constexpr std::size_t kTouchSound = 2;

}  // namespace

void TouchHandlerStateSelect::awake() {
    registerMethod("zoomToogle", [this] { zoomToogle(); });
    registerMethod("showSelectFighterScreen", [this] { showSelectFighterScreen(); });
    // Every awake call comes before the map's start, which clears the current state.
    if (const auto& fought = session_.campaign().currentState) foughtLast_ = fought->name;
}

void TouchHandlerStateSelect::start() {
    session_.menuServices().requestBanner();
    if (bigmessage) {
        bigmessage->text.clear();
        bigmessage->gameObject().setActive(false);
    }
    camera = gameObject().scene().find("Main Camera");
    if (camera) {
        // Target and glide both start at the camera's place in the scene, so the first glide step
        // does not move it; that step then sets the overview as the target.
        targetPosition = glidePosition_ = camera->transform().position();
        baseRotation_ = camera->transform().rotation();
    }
    if (zoombutton) {
        zoombutton->setEnabled(true);
        zoombutton->gameObject().setActive(false);
    }
    sounds = menus::collectSounds(soundsObject);
    if (!labelModel.empty())
        for (const rb::ModelLabel& l : rb::loadModelLabels(labelModel))
            centres_.push_back({l.state, l.position, l.neighbours});
    // Needs centres_ filled, since firstFocus accepts only states that stateCentre finds.
    focused_ = firstFocus();
    // Come from a watched replay's "Fight for": its state is picked already.
    const std::string pick = std::exchange(session_.run().pickOnMap, {});
    // Comes last because touchHit plays from `sounds`, moves the focus and may show the zoom
    // button that was hidden above. The exchange empties the stored pick, so it counts for one
    // visit only.
    if (const std::optional<rb::Vec3> centre = stateCentre(pick)) touchHit(pick, *centre);
}

std::string TouchHandlerStateSelect::firstFocus() const {
    if (stateCentre(foughtLast_)) return foughtLast_;
    // A new run: the state fought for last time, kept in the settings.
    if (const rb::SettingsStore* store = rb::settingsStore(); store && stateCentre(store->settings().lastState))
        return store->settings().lastState;
    // Without a remembered state the map's origin counts as its middle: the centre with the
    // smallest x-z distance from it wins, and the first one listed wins a tie.
    const Centre* middle = nullptr;
    for (const Centre& c : centres_)
        if (!middle || glm::length(rb::Vec2(c.position.x, c.position.z)) <
                           glm::length(rb::Vec2(middle->position.x, middle->position.z)))
            middle = &c;
    return middle ? middle->state : std::string();
}

void TouchHandlerStateSelect::focusOn(std::string_view state) {
    if (stateCentre(state)) focused_ = std::string(state);
}

std::optional<rb::Vec3> TouchHandlerStateSelect::stateCentre(std::string_view state) const {
    for (const Centre& c : centres_)
        if (c.state == state) return c.position;
    return std::nullopt;
}

void TouchHandlerStateSelect::update() {
    const rb::Input& in = engine().input();
    if (in.getMouseButtonDown(0)) {
        // The interface took the press: no map touch, and the camera stays put in this frame.
        if (pressTakenByInterface()) {
            gesture_ = {};
            return;
        }
        // A new press stops a running turn back, so the view stays at the angle it has reached and
        // a drag goes on from there.
        gesture_ = {true, true, in.mousePosition(), in.mousePosition(), 0};
        turningBack_ = false;
    }
    if (gesture_.active) followGesture(in);
    if (in.getMouseButtonUp(0) && gesture_.active) {
        // The flag is copied out before the gesture is cleared, and the tap is handled after that,
        // with no press active any more.
        const bool tap = gesture_.tap;
        gesture_ = {};
        if (tap) handleTouch(in.mousePosition());
    }
    followKeys();
    // The exponential makes equal scrolls up and down cancel out, as long as no limit is hit: one
    // unit up multiplies the height by about 0.37, one down by about 2.72. With the wheel at rest
    // the factor is 1 and zoomBy returns at once.
    zoomBy(std::exp(-in.getAxis("Mouse ScrollWheel") * kWheelZoomPerUnit));
    const float dt = engine().time().deltaTime;
    if (turningBack_) turnBack(dt);
    glide(dt);
}

bool TouchHandlerStateSelect::pressTakenByInterface() const {
    const auto* ui = engine().system<rb::UiSystem>();
    return (ui && ui->selected()) || engine().input().pointerCaptured();
}

void TouchHandlerStateSelect::followGesture(const rb::Input& in) {
    pinch(in);
    // While two fingers are down the drag rests, so a pinch does not turn the view as well.
    if (gesture_.pinchGap > 0) return;
    const float perPoint = 1.0f / engine().pixelsPerPoint();
    const rb::Vec2 at = in.mousePosition();
    // Within the slop `last` stays at the landing point, so the drag loses nothing once it starts:
    // a first move of 13 points sideways turns the view by 13 * 0.3 = 3.9 degrees at once.
    if (gesture_.tap && glm::distance(at, gesture_.landed) * perPoint <= kTapSlopPoints) return;
    gesture_.tap = false;
    const rb::Vec2 moved = (at - gesture_.last) * perPoint;
    gesture_.last = at;
    // The remainder keeps the spin within -180 to 180 degrees, so 190 becomes -170 and turnBack
    // takes the shorter way to level.
    yaw_ = std::remainder(yaw_ + moved.x * kTurnDegreesPerPoint, 360.0f);
    tilt_ = std::clamp(tilt_ + moved.y * kTurnDegreesPerPoint, 0.0f, kMaxTiltDegrees);
}

void TouchHandlerStateSelect::pinch(const rb::Input& in) {
    std::vector<rb::Vec2> fingers;
    for (const rb::Touch& t : in.touches())
        if (t.phase != rb::TouchPhase::Ended && t.phase != rb::TouchPhase::Canceled && !in.touchCaptured(t.fingerId))
            fingers.push_back(t.position);
    if (fingers.size() < 2) {
        // With the gap at 0, the next frame with two fingers only records their distance; zooming
        // starts in the frame after, so the view does not jump when a finger lands.
        gesture_.pinchGap = 0;
        return;
    }
    gesture_.tap = false;  // a second finger makes a pinch of the press, never a tap
    const float gap = glm::distance(fingers[0], fingers[1]) / engine().pixelsPerPoint();
    // The height follows the ratio of the gaps: fingers spread from 100 to 200 points give a
    // factor of 0.5 and halve it.
    if (gesture_.pinchGap > 0 && gap > 0) zoomBy(gesture_.pinchGap / gap);
    gesture_.pinchGap = gap;
    gesture_.last = in.mousePosition();  // a finger left alone after the pinch turns from here
}

void TouchHandlerStateSelect::zoomBy(float factor) {
    if (factor == 1.0f) return;
    // Within the heights the zoom button glides between, from the height the glide is bound for.
    const float bound = (zoomedIn ? kZoomedInHeight : kOverviewPosition.y) - kGroundHeight;
    // The limits are relative to `bound`. On the overview, bound for 7.7, zoom_ may run from 3 /
    // 7.7 (about 0.39) to 1; zoomed in, bound for 3, from 1 to about 2.57.
    zoom_ = std::clamp(zoom_ * factor, (kZoomedInHeight - kGroundHeight) / bound,
                       (kOverviewPosition.y - kGroundHeight) / bound);
}

void TouchHandlerStateSelect::turnBack(float dt) {
    const float step = kTurnBackDegreesPerSecond * dt;
    // Stopping at 0 from either side makes both angles reach exactly 0, which the test below
    // relies on to end the turn. A spin of 90 degrees takes 0.75 seconds.
    yaw_ = yaw_ > 0 ? std::max(yaw_ - step, 0.0f) : std::min(yaw_ + step, 0.0f);
    tilt_ = std::max(tilt_ - step, 0.0f);
    turningBack_ = yaw_ != 0 || tilt_ != 0;
}

void TouchHandlerStateSelect::glide(float dt) {
    if (camera) {
        glidePosition_ = rb::moveTowards(glidePosition_, targetPosition, kCameraSpeed * dt);
        placeCamera();
    }
    // Zoomed in, only the height is held, since x and z belong to the tapped or focused state.
    // Zoomed out, the whole target is replaced. The target set here takes effect in the next step.
    if (zoomedIn)
        targetPosition.y = kZoomedInHeight;
    else
        targetPosition = kOverviewPosition;
}

float TouchHandlerStateSelect::viewDistance() const {
    // The pinched height, within the zoom button's heights (and never off the glide's own).
    const float height = glidePosition_.y - kGroundHeight;
    // Halfway down, at height 5, the limits are 3 and 7.7. Should the glide itself be outside
    // them, the limits widen to its height, so with zoom_ at 1 the result is the glide's height
    // unchanged.
    return std::clamp(height * zoom_, std::min(height, kZoomedInHeight - kGroundHeight),
                      std::max(height, kOverviewPosition.y - kGroundHeight));
}

void TouchHandlerStateSelect::settlePinch() {
    // The glide goes on from the height the camera is seen at, so the view does not jump.
    glidePosition_.y = kGroundHeight + viewDistance();
    zoom_ = 1;
}

void TouchHandlerStateSelect::placeCamera() const {
    // The camera turns about the point of the map under the glide, at the pinched height; unturned
    // and unpinched it stands exactly where the glide is.
    const rb::Quat turn = turnRotation();
    const rb::Vec3 pivot{glidePosition_.x, kGroundHeight, glidePosition_.z};
    rb::Transform& t = camera->transform();
    // Turning the upright offset keeps the distance to the pivot. At 7.7 and a tilt of 45 degrees,
    // unspun, the camera stands about 5.44 up and 5.44 towards negative z. The same turn on the
    // rotation keeps the pivot in the same place on the screen.
    t.setPosition(pivot + turn * rb::Vec3(0, viewDistance(), 0));
    t.setRotation(turn * baseRotation_);
}

rb::Quat TouchHandlerStateSelect::turnRotation() const {
    // Tilted towards the top of the screen (the camera moves down the screen), then spun.
    return glm::angleAxis(glm::radians(yaw_), rb::Vec3(0, 1, 0)) *
           glm::angleAxis(glm::radians(-tilt_), rb::Vec3(1, 0, 0));
}

void TouchHandlerStateSelect::handleTouch(rb::Vec2 screenPoint) {
    const rb::Camera* cam = camera ? camera->getComponent<rb::Camera>() : nullptr;
    if (!cam || !rayCaster) return;
    const std::optional<rb::RaycastHit> hit = rayCaster(*cam, screenPoint);
    if (!hit || !hit->gameObject) return;
    touchHit(hit->gameObject->name(), hit->point);
}

void TouchHandlerStateSelect::touchHit(const std::string& hitName, const rb::Vec3& point) {
    // Plays for the sea too. A hit on the sea leaves title and focus alone, but can still zoom
    // when it lies in the rectangle.
    menus::playSound(sounds, kTouchSound);
    if (hitName != kSeaName) {
        if (rb::GameObject* title = gameObject().scene().find("StateTitle"))
            if (auto* text = title->getComponent<rb::Text>()) text->text = alphaOnly(hitName);
        if (stateCentre(alphaOnly(hitName))) focused_ = alphaOnly(hitName);  // the focus follows the tap
    }
    if (insideZoomRectangle(point)) {
        // The height taken from this object serves for one glide step at most; glide then puts
        // kZoomedInHeight in its place.
        targetPosition = transform().position();
        targetPosition.x = point.x;
        targetPosition.z = point.z;
        zoomedIn = true;
        settlePinch();  // down onto the state at the zoom height, whatever the pinch
        showZoomButton(true);
    }
}

void TouchHandlerStateSelect::followKeys() {
    const auto* ui = engine().system<rb::UiSystem>();
    if (!ui || ui->navigation().takenByButtons || focused_.empty()) return;
    const rb::UiSystem::Navigation& nav = ui->navigation();
    // The step comes before the submit, so when both arrive in one frame the newly focused state
    // is pressed.
    if (nav.step && !nav.revealed) stepFocus(*nav.step);
    if (nav.submit) pressFocus();
}

bool TouchHandlerStateSelect::nextTo(const Centre& from, const Centre& to) const {
    if (to.state == from.state) return false;
    // Only the list of `from` is asked, so a border named on one side alone can be crossed in that
    // direction only.
    return from.neighbours.empty() ||
           std::find(from.neighbours.begin(), from.neighbours.end(), to.state) != from.neighbours.end();
}

void TouchHandlerStateSelect::stepFocus(rb::NavDirection d) {
    const rb::Camera* cam = camera ? camera->getComponent<rb::Camera>() : nullptr;
    const auto here = std::find_if(centres_.begin(), centres_.end(), [&](const Centre& c) { return c.state == focused_; });
    if (!cam || here == centres_.end()) return;
    const rb::Vec3 from = here->position;
    // Directions as the player sees the map, however the view is turned.
    const rb::Vec2 screen = engine().screenSize();
    auto onScreen = [&](const rb::Vec3& p) { return cam->worldToScreenPoint(p, screen); };
    // Both lists grow together, so the index found among the points also names the state.
    std::vector<rb::Vec2> points;
    std::vector<const Centre*> states;
    for (const Centre& c : centres_) {
        const rb::Vec3 p = onScreen(c.position);
        if (p.z <= 0 || !nextTo(*here, c)) continue;  // behind the camera, or no neighbour
        points.push_back({p.x, p.y});
        states.push_back(&c);
    }
    const rb::Vec3 at = onScreen(from);
    const std::optional<std::size_t> next = rb::nearestInDirection({at.x, at.y}, points, d, rb::kFocusConeDegrees);
    if (!next) return;
    // A step moves the focus but not the title, so the next submit picks the state before a
    // further one can fight.
    focused_ = states[*next]->state;
    // Down near the map the camera follows the focus, as it would a tap there.
    const rb::Vec3& p = states[*next]->position;
    if (zoomedIn && insideZoomRectangle(p)) {
        targetPosition.x = p.x;
        targetPosition.z = p.z;
    }
}

void TouchHandlerStateSelect::pressFocus() {
    const std::optional<rb::Vec3> centre = stateCentre(focused_);
    if (!centre) return;
    const rb::GameObject* title = gameObject().scene().find("StateTitle");
    const rb::Text* text = title ? title->getComponent<rb::Text>() : nullptr;
    // The title serves as the record of what is picked; it matches after a tap on the state as
    // well as after a key pick.
    if (text && text->text == focused_) {
        rb::clickFirstShown(gameObject().scene(), {"showSelectFighterScreen"});  // picked already: fight
        return;
    }
    touchHit(focused_, *centre);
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
    // Only the flags change here: the following glide step sets the overview as target, and update
    // levels the view over the next frames.
    if (!zoomedIn) {
        showZoomButton(false);
        settlePinch();  // back up to the whole country, level
        turningBack_ = true;
    }
}

void TouchHandlerStateSelect::showSelectFighterScreen() {
    GameSession& session = session_;
    // A state drawn here is stored in the campaign, so later readers of currentState get the one
    // named in the message. If the draw gives none, the name stays empty.
    if (!session.campaign().currentState) session.campaign().currentState = session.campaign().randomState();
    const std::shared_ptr<State> state = session.campaign().currentState;
    const std::string name = state ? state->name : std::string();
    session_.menuServices().logEvent("State Played " + name);
    if (bigmessage) {
        bigmessage->gameObject().setActive(true);
        bigmessage->text = "Clash in " + name;
    }
    menus::playSound(sounds, kButtonSound);
    if (const rb::AudioSource* music = menus::soundAt(sounds, kMusic)) session.campaign().lastMenuMusicTime = music->time();
    session_.menuServices().dropBanner();
    startTask(loadSelectionLater());
}

// The wait leaves the message on screen and the button sound audible for half a second before the
// scene changes.
rb::Task TouchHandlerStateSelect::loadSelectionLater() {
    co_await rb::WaitSeconds{kLeaveDelay};
    engine().loadScene("charSelect");
}

std::string TouchHandlerStateSelect::alphaOnly(std::string_view input) { return rbdata::alphaOnly(input); }
