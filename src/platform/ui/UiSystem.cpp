/*
 * Routes touches to the controls of a scene and answers which control a press at a point would
 * reach. A touch that begins on a control is stored by finger id in the map for that kind of
 * control; later phases of the same finger look it up there, so a drag stays with its control even
 * outside the control's rectangle. The maps and selected_ hold plain pointers into the scene,
 * which is why sceneUnloading() has to run before its objects go.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace rb {

bool isInteractive(const Component& c) {
    if (!c.isActiveAndEnabled()) return false;
    if (auto* img = c.gameObject().getComponent<Image>(); img && !img->enabled()) return false;
    for (GameObject* o = &c.gameObject(); o; o = o->parent())
        if (auto* cv = o->getComponent<Canvas>(); cv && !cv->enabled()) return false;
    // The interactable flag is tested on a Button alone; other components pass once they are
    // enabled and visible.
    if (auto* b = dynamic_cast<const Button*>(&c); b && !b->interactable) return false;
    return true;
}

template <class T>
T* UiSystem::topmostAt(Scene& scene, Vec2 point) const {
    // Later in hierarchy order draws on top; canvases with a higher sorting order above them.
    T* best = nullptr;
    int bestOrder = -1000000;
    const Vec2 screen = scene.engine().screenSize();
    scene.forEachObject([&](GameObject& o) {
        T* t = o.getComponent<T>();
        if (!t || !isInteractive(*t)) return;
        auto* rt = o.getComponent<RectTransform>();
        if (!rt || !rt->screenRect(screen).contains(point)) return;
        const Canvas* cv = rt->canvas();
        const int order = cv ? cv->sortingOrder : 0;
        // On equal order the later object replaces the earlier one, as it draws on top: canvas
        // orders 0, 5, 5, 0 pick the third.
        if (order >= bestOrder) {
            best = t;
            bestOrder = order;
        }
    });
    return best;
}

// Tries the kinds in the same order as routeInput(), so a Button wins over a HoldButton or
// Joystick at the same point whatever their canvases' sorting orders. The two must stay in step,
// or reachable() would disagree with real presses.
const Component* UiSystem::pressTargetAt(Scene& scene, Vec2 point) const {
    if (engine().overlayCovers(point)) return nullptr;
    if (const Button* b = topmostAt<Button>(scene, point)) return b;
    if (const HoldButton* h = topmostAt<HoldButton>(scene, point)) return h;
    return topmostAt<Joystick>(scene, point);
}

// Just the centre is tested, so a control with its centre covered counts as out of reach even if
// its edges show.
bool UiSystem::reachable(Scene& scene, const Component& control) const {
    if (!isInteractive(control)) return false;
    auto* rt = control.gameObject().getComponent<RectTransform>();
    if (!rt) return true;  // not laid out on a canvas: nothing can cover it
    const Rect r = rt->screenRect(scene.engine().screenSize());
    return pressTargetAt(scene, (r.min + r.max) * 0.5f) == &control;
}

bool UiSystem::clickByName(Scene& scene, std::string_view objectName) {
    GameObject* o = scene.find(objectName);
    Button* b = o ? o->getComponent<Button>() : nullptr;
    if (!b || !reachable(scene, *b)) return false;
    selected_ = o;
    b->click();
    return true;
}

void UiSystem::routeInput(Scene& scene) {
    Input& in = scene.engine().input();
    const Vec2 screen = scene.engine().screenSize();
    for (const Touch& t : in.touches()) {
        if (t.phase == TouchPhase::Began) {
            if (engine().overlayCovers(t.position)) {
                // A banner or a full-screen card takes the press: nothing under it sees this finger.
                in.capturePointer(t.fingerId);
                selected_ = nullptr;
            } else if (Button* b = topmostAt<Button>(scene, t.position)) {
                in.capturePointer(t.fingerId);
                selected_ = &b->gameObject();
                // The press is only remembered here; the click waits for the release, so sliding
                // off the button before lifting the finger cancels it.
                pressedButtons_[t.fingerId] = b;
                b->pressed = true;
            } else if (HoldButton* h = topmostAt<HoldButton>(scene, t.position)) {
                in.capturePointer(t.fingerId);
                heldButtons_[t.fingerId] = h;
                h->held = true;
                in.setButton(h->virtualButton, true);
            } else if (Joystick* j = topmostAt<Joystick>(scene, t.position)) {
                in.capturePointer(t.fingerId);
                sticks_[t.fingerId] = j;
                j->held = true;
            } else {
                selected_ = nullptr;
            }
        }
        // A stick grabbed just above is found here in the same pass, so it takes its deflection
        // from the first touch.
        if (auto it = sticks_.find(t.fingerId); it != sticks_.end()) {
            Joystick* j = it->second;
            const Rect r = j->gameObject().getComponent<RectTransform>()->screenRect(screen);
            const Vec2 half = r.size() * 0.5f;
            // The offset from the centre is scaled by the half size, which is kept at 1 or more to
            // avoid dividing by zero. With a half size of 50, a touch 30 pixels right of centre
            // gives (0.6, 0); one 100 pixels right gives (2, 0), which is shortened to (1, 0).
            Vec2 v = (t.position - (r.min + half)) / glm::max(half, Vec2(1, 1));
            if (glm::length(v) > 1.0f) v = glm::normalize(v);
            // Zero has to reach both axes before the entry is dropped below, or the last
            // deflection would stay on them.
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) v = Vec2(0, 0);
            j->value = v;
            j->held = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
            in.setAxis(j->horizontalAxis, v.x);
            in.setAxis(j->verticalAxis, v.y);
        }
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) continue;
        if (auto it = pressedButtons_.find(t.fingerId); it != pressedButtons_.end()) {
            Button* b = it->second;
            // The entry goes and pressed is cleared before click(), so the click runs with no
            // press left on record for this finger.
            pressedButtons_.erase(it);
            b->pressed = false;
            auto* rt = b->gameObject().getComponent<RectTransform>();
            // Asked again at release, because the button may have been hidden or disabled while
            // the finger was down.
            if (isInteractive(*b) && rt && rt->screenRect(screen).contains(t.position)) b->click();
        }
        if (auto it = heldButtons_.find(t.fingerId); it != heldButtons_.end()) {
            in.setButton(it->second->virtualButton, false);
            it->second->held = false;
            heldButtons_.erase(it);
        }
        sticks_.erase(t.fingerId);
    }
}

void UiSystem::sceneUnloading(Scene& scene) {
    Input& in = scene.engine().input();
    // Fingers may still be down when the scene goes. Their releases will find no entry in the
    // maps, so held virtual buttons and stick axes are let go here, while the components that name
    // them can still be read.
    for (auto& [f, h] : heldButtons_) in.setButton(h->virtualButton, false);
    for (auto& [f, j] : sticks_) {
        j->held = false;
        in.setAxis(j->horizontalAxis, 0);
        in.setAxis(j->verticalAxis, 0);
    }
    selected_ = nullptr;
    pressedButtons_.clear();
    heldButtons_.clear();
    sticks_.clear();
}

}  // namespace rb
