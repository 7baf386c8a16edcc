/*
 * Routes touches, keys and pads to the interface's controls and keeps the button focus. routeInput
 * handles the pointer, then the focus; endFrame decides which button carries the ring. A finger is
 * tied to the control it began on through per-finger maps until it lifts. These maps, the control
 * lists and the focus fields hold plain pointers, so remove and sceneUnloading have to clear them.
 * Hit tests rely on the lists being in hierarchy order, which sortControls restores when the
 * scene's hierarchy version has changed.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/StickSteps.h"
#include "platform/core/Scene.h"

namespace rb {

// Shown and, for a button, enabled for use. An image switched off on the same object counts as
// hidden, and so does a disabled canvas on the object or anywhere above it. Hold buttons and
// sticks have no `interactable` test here.
bool isInteractive(const Component& c) {
    if (!c.isActiveAndEnabled()) return false;
    if (auto* img = c.gameObject().getComponent<Image>(); img && !img->enabled()) return false;
    for (GameObject* o = &c.gameObject(); o; o = o->parent())
        if (auto* cv = o->getComponent<Canvas>(); cv && !cv->enabled()) return false;
    if (auto* b = dynamic_cast<const Button*>(&c); b && !b->interactable) return false;
    return true;
}

Rect controlTarget(const Engine& engine, const RectTransform& rt) {
    return touchTarget(rt.screenRect(engine.screenSize()), engine.pixelsPerPoint());
}

void UiSystem::sortControls(const Scene& scene) const {
    // Sorting needs a walk of the whole scene, so it is done once per hierarchy version, however
    // many hit tests follow.
    if (sortedVersion_ == scene.hierarchyVersion()) return;
    std::unordered_map<const GameObject*, std::size_t> place;
    scene.forEachObject([&](GameObject& o) { place.emplace(&o, place.size()); });
    auto sortByPlace = [&](auto& list) {
        // Stable, so two controls of one kind on the same object keep their relative order.
        std::stable_sort(list.begin(), list.end(),
                         [&](const auto* a, const auto* b) { return place[&a->gameObject()] < place[&b->gameObject()]; });
    };
    sortByPlace(buttons_);
    sortByPlace(holdButtons_);
    sortByPlace(joysticks_);
    sortedVersion_ = scene.hierarchyVersion();
}

template <>
const std::vector<Button*>& UiSystem::controls<Button>(const Scene& scene) const {
    sortControls(scene);
    return buttons_;
}
template <>
const std::vector<HoldButton*>& UiSystem::controls<HoldButton>(const Scene& scene) const {
    sortControls(scene);
    return holdButtons_;
}
template <>
const std::vector<Joystick*>& UiSystem::controls<Joystick>(const Scene& scene) const {
    sortControls(scene);
    return joysticks_;
}

// Drops each list entry, focus field and finger that refers to the button, so later routing cannot
// follow a pointer to it. A finger still down on it then lifts without a click.
void UiSystem::remove(const Button& b) {
    std::erase(buttons_, &b);
    for (Button** held : {&focus_, &previous_, &ring_})
        if (*held == &b) *held = nullptr;
    for (auto it = pressedButtons_.begin(); it != pressedButtons_.end();)
        it = it->second == &b ? pressedButtons_.erase(it) : std::next(it);
}

void UiSystem::remove(const HoldButton& h) {
    std::erase(holdButtons_, &h);
    for (auto it = heldButtons_.begin(); it != heldButtons_.end();)
        it = it->second == &h ? heldButtons_.erase(it) : std::next(it);
}

void UiSystem::remove(const Joystick& j) {
    std::erase(joysticks_, &j);
    for (auto it = sticks_.begin(); it != sticks_.end();) it = it->second == &j ? sticks_.erase(it) : std::next(it);
}

template <class T>
T* UiSystem::topmostAt(Scene& scene, Vec2 point) const {
    // A control drawn under the point wins; else one whose touch target (grown to a finger's size)
    // holds it.
    if (T* drawn = topmostAt<T>(scene, point, false)) return drawn;
    return topmostAt<T>(scene, point, true);
}

template <class T>
T* UiSystem::topmostAt(Scene& scene, Vec2 point, bool byTarget) const {
    // Later in hierarchy order draws on top; canvases with a higher sorting order above them.
    T* best = nullptr;
    int bestOrder = -1000000;
    const Vec2 screen = scene.engine().screenSize();
    for (T* t : controls<T>(scene)) {
        auto* rt = t->gameObject().template getComponent<RectTransform>();
        if (!rt || !(byTarget ? controlTarget(scene.engine(), *rt) : rt->screenRect(screen)).contains(point) ||
            !isInteractive(*t))
            continue;
        const Canvas* cv = rt->canvas();
        const int order = cv ? cv->sortingOrder : 0;
        // `>=` lets the later of two controls on equal order win, as it is drawn on top. This
        // holds only because the list is in hierarchy order.
        if (order >= bestOrder) {
            best = t;
            bestOrder = order;
        }
    }
    return best;
}

// Buttons are asked first, then hold buttons, then sticks, whatever their canvas order.
// routePointer asks in the same sequence; the two must stay alike, or reachable would disagree
// with what a finger really hits.
const Component* UiSystem::pressTargetAt(Scene& scene, Vec2 point) const {
    if (engine().overlayCovers(point)) return nullptr;
    if (const Button* b = topmostAt<Button>(scene, point)) return b;
    if (const HoldButton* h = topmostAt<HoldButton>(scene, point)) return h;
    return topmostAt<Joystick>(scene, point);
}

// Asks whether a press on the control's centre would land on it. A button covered at one side
// still passes while its centre is free; one whose centre lies under an overlay does not.
bool UiSystem::reachable(Scene& scene, const Component& control) const {
    if (!isInteractive(control)) return false;
    auto* rt = control.gameObject().getComponent<RectTransform>();
    if (!rt) return true;  // not laid out on a canvas: nothing can cover it
    const Rect r = rt->screenRect(scene.engine().screenSize());
    return pressTargetAt(scene, (r.min + r.max) * 0.5f) == &control;
}

// Refuses a button the player could not press now. The click goes straight to the button, so
// effects_.press is not told and the focus does not move.
bool UiSystem::clickByName(Scene& scene, std::string_view objectName) {
    GameObject* o = scene.find(objectName);
    Button* b = o ? o->getComponent<Button>() : nullptr;
    if (!b || !reachable(scene, *b)) return false;
    selected_ = o;
    b->click();
    return true;
}

// The pointer goes first because the focus pass depends on it: a tap may have moved focus_, and
// sticks_ tells whether the axes now come from the on-screen stick.
void UiSystem::routeInput(Scene& scene) {
    routePointer(scene);
    routeFocus(scene);
}

// The name is reported before the click, whose handler may change the scene.
void UiSystem::firePress(Button& b) {
    if (effects_.press) effects_.press(b.gameObject().name());
    b.click();
}

// Sets the virtual button and reports the same change to effects_.button, so whoever listens there
// sees what the input got.
void UiSystem::setButtonFor(Input& in, const std::string& name, bool down) {
    in.setButton(name, down);
    if (effects_.button) effects_.button(name, down);
}

void UiSystem::setAxisFor(Input& in, const std::string& name, float value) {
    in.setAxis(name, value);
    if (effects_.axis) effects_.axis(name, value);
}

void UiSystem::routePointer(Scene& scene) {
    Input& in = scene.engine().input();
    const Vec2 screen = scene.engine().screenSize();
    // The queue is emptied before the loop, so a press that a click handler queues waits for the
    // next call and does not disturb this iteration. These presses skip the reachable test.
    for (const std::string& name : std::exchange(queuedPresses_, {})) {
        GameObject* o = scene.find(name);
        if (Button* b = o ? o->getComponent<Button>() : nullptr) {
            selected_ = o;
            if (b->navigable) focus_ = b;
            firePress(*b);
        } else {
            log(LogLevel::Warning, "Replay: no button " + name + " to press");
        }
    }
    for (const Touch& t : in.touches()) {
        if (t.phase == TouchPhase::Began) {
            if (engine().overlayCovers(t.position)) {
                // A banner or a full-screen card takes the press: nothing under it sees this finger.
                in.capturePointer(t.fingerId);
                selected_ = nullptr;
            } else if (Button* b = topmostAt<Button>(scene, t.position)) {
                in.capturePointer(t.fingerId);
                selected_ = &b->gameObject();
                if (b->navigable) focus_ = b;  // a click moves the focus too
                // A button only notes the finger here and clicks when it lifts; a hold button acts
                // at once.
                pressedButtons_[t.fingerId] = b;
                b->pressed = true;
            } else if (HoldButton* h = topmostAt<HoldButton>(scene, t.position)) {
                in.capturePointer(t.fingerId);
                heldButtons_[t.fingerId] = h;
                h->held = true;
                setButtonFor(in, h->virtualButton, true);
            } else if (Joystick* j = topmostAt<Joystick>(scene, t.position)) {
                in.capturePointer(t.fingerId);
                sticks_[t.fingerId] = j;
                j->held = true;
            } else {
                selected_ = nullptr;
            }
        }
        // Looked up after the Began branch, so a stick answers in the very frame the finger lands
        // on it.
        if (auto it = sticks_.find(t.fingerId); it != sticks_.end()) {
            Joystick* j = it->second;
            const Rect r = j->gameObject().getComponent<RectTransform>()->screenRect(screen);
            const Vec2 half = r.size() * 0.5f;
            // Offset from the centre as a share of the half size, cut to length 1. With the centre
            // at (100, 100) and half size 50, a touch at (180, 100) gives (1.6, 0) and becomes (1,
            // 0). The maximum with 1 avoids dividing by zero on an empty rectangle.
            Vec2 v = (t.position - (r.min + half)) / glm::max(half, Vec2(1, 1));
            if (glm::length(v) > 1.0f) v = glm::normalize(v);
            // A lifted finger writes zeros to both axes, or they would keep the last tilt.
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) v = Vec2(0, 0);
            v = {stickStep(v.x), stickStep(v.y)};
            j->value = v;
            j->held = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
            setAxisFor(in, j->horizontalAxis, v.x);
            setAxisFor(in, j->verticalAxis, v.y);
        }
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) continue;
        if (auto it = pressedButtons_.find(t.fingerId); it != pressedButtons_.end()) {
            Button* b = it->second;
            // Erased before firePress: the click may reach remove or sceneUnloading, which change
            // this map and would leave the iterator invalid.
            pressedButtons_.erase(it);
            b->pressed = false;
            auto* rt = b->gameObject().getComponent<RectTransform>();
            // The finger must lift within the grown touch target, and the button must still be
            // interactive; sliding off first drops the press.
            if (isInteractive(*b) && rt && controlTarget(scene.engine(), *rt).contains(t.position)) firePress(*b);
        }
        if (auto it = heldButtons_.find(t.fingerId); it != heldButtons_.end()) {
            setButtonFor(in, it->second->virtualButton, false);
            it->second->held = false;
            heldButtons_.erase(it);
        }
        sticks_.erase(t.fingerId);
    }
}

// Buttons the focus may rest on, in hierarchy order. Covered ones are included, so callers test
// reachable as well.
std::vector<Button*> UiSystem::focusableButtons(const Scene& scene) const {
    std::vector<Button*> out;
    for (Button* b : controls<Button>(scene))
        if (b->navigable && isInteractive(*b)) out.push_back(b);
    return out;
}

// Compares addresses without following `b`, so it comes before reachable, which does follow the
// pointer.
bool UiSystem::live(const Button* b, const std::vector<Button*>& buttons) const {
    return b && std::find(buttons.begin(), buttons.end(), b) != buttons.end();
}

// The first reachable button marked defaultFocus wins even when it comes late in the list; failing
// that, the first reachable one. Null when none can be reached.
Button* UiSystem::defaultFocus(Scene& scene, const std::vector<Button*>& buttons) const {
    Button* first = nullptr;
    for (Button* b : buttons) {
        if (!reachable(scene, *b)) continue;
        if (b->defaultFocus) return b;
        if (!first) first = b;
    }
    return first;
}

// Keeps the focus on a button that can be pressed. Say a dialog with OK opens over a focused Play:
// Play is covered but live, so it is kept in previous_ and OK takes the focus. When the dialog
// closes, OK is no longer live, Play is reachable again and gets the focus back.
void UiSystem::settleFocus(Scene& scene, const std::vector<Button*>& buttons) {
    const bool focusLive = live(focus_, buttons);
    if (focusLive && reachable(scene, *focus_)) return;
    if (live(previous_, buttons) && reachable(scene, *previous_)) {
        focus_ = previous_;  // the dialog that took the focus has closed
        previous_ = nullptr;
        return;
    }
    if (Button* fallback = defaultFocus(scene, buttons)) {
        if (focusLive) previous_ = focus_;  // covered, not gone: it comes back
        focus_ = fallback;
    } else if (!focusLive) {
        focus_ = nullptr;  // a covered focus waits (a loading panel passes)
    }
}

void UiSystem::moveFocus(Scene& scene, const std::vector<Button*>& buttons, NavDirection d) {
    // The nearest button in that direction's cone; none there leaves the focus where it is.
    const Vec2 screen = scene.engine().screenSize();
    auto centre = [&](const Button& b) {
        const Rect r = b.gameObject().getComponent<RectTransform>()->screenRect(screen);
        return (r.min + r.max) * 0.5f;
    };
    // Filled side by side, so the index nearestInDirection returns for a point also names its
    // button.
    std::vector<Button*> targets;
    std::vector<Vec2> points;
    for (Button* b : buttons)
        if (b != focus_ && b->gameObject().getComponent<RectTransform>() && reachable(scene, *b)) {
            targets.push_back(b);
            points.push_back(centre(*b));
        }
    const Vec2 from = centre(*focus_);
    if (const auto next = nearestInDirection(from, points, d, kFocusConeDegrees)) focus_ = targets[*next];
}

// Forgets the remembered button too, or settleFocus could later bring it back over this choice.
void UiSystem::setFocus(Button* b) {
    focus_ = b;
    previous_ = nullptr;
}

void UiSystem::routeFocus(Scene& scene) {
    Input& in = scene.engine().input();
    // Both sources stop navigation keys here, but only captureKeys_ also keeps a key from showing
    // the ring below.
    keysCaptured_ = captureKeys_ || scene.engine().overlayTakesKeys();
    // Pointing hides the ring, and a player by touch sees none until a key or a pad is used.
    if (in.pointerMoved() || scene.engine().touchFirst()) focusVisible_ = false;
    // A finger on the on-screen stick feeds the same axes as a pad's stick: that is no key press.
    const std::optional<NavDirection> held = keysCaptured_ ? std::nullopt : heldNavDirection(in, sticks_.empty());
    // The repeat is updated even while keys are captured, with nothing held. A key still down when
    // the capture ends therefore counts as a new press and steps at once.
    nav_ = {repeat_.update(held, scene.engine().time().unscaledDeltaTime), !keysCaptured_ && navSubmitPressed(in), false};
    // Taken after pointing may have hidden the ring, so a key in the same frame as a pointer move
    // only reveals it.
    const bool wasHidden = !focusVisible_;
    // A key shows the focus, a full-screen card's included (it rings its own close button).
    if (!captureKeys_ && !in.replaying() && (in.anyKeyDown() || nav_.step || nav_.submit)) focusVisible_ = true;
    nav_.revealed = wasHidden && focusVisible_;
    // Nothing to route while the ring is hidden and no key or pad asks for the focus.
    if (!focusVisible_) return;
    const std::vector<Button*> buttons = focusableButtons(scene);
    settleFocus(scene, buttons);
    // Ends here with takenByButtons still false when no button can hold the focus, for instance
    // when they are all covered.
    if (!live(focus_, buttons) || !reachable(scene, *focus_)) return;
    nav_.takenByButtons = true;
    // The first step after pointing only shows where the focus is.
    if (nav_.step && !wasHidden) moveFocus(scene, buttons, *nav_.step);
    // Unlike a step, a submit acts even in the frame that reveals the ring. It comes after the
    // move, so a step and a submit in one frame click the newly focused button.
    if (nav_.submit) {
        selected_ = &focus_->gameObject();
        focus_->click();
    }
}

void UiSystem::endFrame(Scene& scene) {
    // While the ring is hidden it is only looked at again when the focus moved (a click).
    if (!focusVisible_ && ring_ == focus_) return;
    const std::vector<Button*> buttons = focusableButtons(scene);
    // The ring goes only to a live, reachable button. focus_ is left as it is, so a covered focus
    // loses its ring without being forgotten.
    ring_ = live(focus_, buttons) && reachable(scene, *focus_) ? focus_ : nullptr;
}

// Must run while the scene's controls still exist, as it reads their button and axis names before
// the maps are cleared.
void UiSystem::sceneUnloading(Scene& scene) {
    Input& in = scene.engine().input();
    // The input belongs to the engine, not the scene: a button or axis left set here would still
    // be set with no finger on a control to release it.
    for (auto& [f, h] : heldButtons_) in.setButton(h->virtualButton, false);
    for (auto& [f, j] : sticks_) {
        j->held = false;
        in.setAxis(j->horizontalAxis, 0);
        in.setAxis(j->verticalAxis, 0);
    }
    selected_ = nullptr;
    focus_ = previous_ = ring_ = nullptr;
    captureKeys_ = keysCaptured_ = false;
    nav_ = {};
    pressedButtons_.clear();
    heldButtons_.clear();
    sticks_.clear();
    buttons_.clear();
    holdButtons_.clear();
    joysticks_.clear();
    // Forgets the version as well, since the next scene could have the same number and its lists
    // would then go unsorted.
    sortedVersion_.reset();
}

}  // namespace rb
