/*
 * Turns anchors, offsets and sizes into screen pixels, enters controls in UiSystem's lists, and
 * fires a button's bound methods. A rectangle is worked out by recursion through the parents up to
 * the safe area; offsets and sizes take the canvas scale, while anchors are fractions of a
 * rectangle already in pixels. Nothing is cached here, so each call sees the current transforms
 * and insets. UiSystem keeps plain pointers, so a control that joined on waking must leave when it
 * ends.
 */
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Log.h"
#include "platform/ui/UiSystem.h"

namespace rb {

float Canvas::scaleFactor(Vec2 screen) const {
    const Vec2 room = safeArea(*this, screen).size();
    const float lw = std::log2(room.x / referenceResolution.x);
    const float lh = std::log2(room.y / referenceResolution.y);
    const float fits = std::min(room.x / referenceResolution.x, room.y / referenceResolution.y);
    // Blending logarithms lets a doubled width and a halved height cancel out at 0.5. The cap wins
    // on wide shapes: a 2560x720 room for a 1280x720 reference blends to about 1.41 but is held to
    // 1.
    return std::min(std::exp2(lw + (lh - lw) * matchWidthOrHeight), fits);
}

Rect safeArea(const Engine& engine, Vec2 screen) {
    const Engine::Insets& in = engine.safeInsets();
    return {{screen.x * in.left, screen.y * in.bottom}, {screen.x * (1 - in.right), screen.y * (1 - in.top)}};
}

Rect safeArea(const Component& c, Vec2 screen) {
    return safeArea(c.engine(), screen);
}

Rect touchTarget(const Rect& drawn, float pixelsPerPoint) {
    const Vec2 least(kMinTargetPoints * pixelsPerPoint);
    // The max with zero leaves a large enough side alone: at one pixel per point, 30x60 grows by 7
    // left and right, to 44x60.
    const Vec2 grow = glm::max(least - drawn.size(), Vec2(0)) * 0.5f;
    return {drawn.min - grow, drawn.max + grow};
}

Canvas* RectTransform::canvas() const {
    for (GameObject* o = &gameObject(); o; o = o->parent())
        if (auto* c = o->getComponent<Canvas>()) return c;
    return nullptr;
}

Rect RectTransform::screenRect(Vec2 screen) const {
    // A root canvas covers the screen's safe area, whatever its own numbers say.
    if (gameObject().getComponent<Canvas>()) {
        bool nested = false;
        for (GameObject* p = gameObject().parent(); p && !nested; p = p->parent()) nested = p->getComponent<RectTransform>();
        if (!nested) return safeArea(*this, screen);
    }
    Rect parentRect = safeArea(*this, screen);
    if (GameObject* p = gameObject().parent()) {
        if (auto* prt = p->getComponent<RectTransform>()) parentRect = prt->screenRect(screen);
    }
    const Canvas* cv = canvas();
    const float scale = cv ? cv->scaleFactor(screen) : 1.0f;
    const Vec2 psize = parentRect.size();
    const Vec2 aMin = parentRect.min + anchorMin * psize;
    const Vec2 aMax = parentRect.min + anchorMax * psize;
    // Equal anchors leave no span, so sizeDelta is the whole size; with anchors 0 and 1 it adds to
    // or trims the parent's.
    const Vec2 size = (aMax - aMin) + sizeDelta * scale;
    const Vec2 anchorPoint = aMin + (aMax - aMin) * pivot;
    const Vec2 pivotPos = anchorPoint + anchoredPosition * scale;
    Rect r;
    r.min = pivotPos - size * pivot;
    r.max = r.min + size;
    return r;
}

namespace {
template <class T>
void join(T& control) {
    if (auto* ui = control.engine().template system<UiSystem>()) ui->add(control);
}
template <class T>
void leave(T& control) {
    if (auto* ui = control.engine().template system<UiSystem>()) ui->remove(control);
}
}  // namespace

void Button::awake() { join(*this); }
void Button::onDestroy() { leave(*this); }
void HoldButton::awake() { join(*this); }
void HoldButton::onDestroy() { leave(*this); }
void Joystick::awake() { join(*this); }
void Joystick::onDestroy() { leave(*this); }

void Button::click() {
    for (const Binding& b : onClick) {
        bool called = false;
        // The first component that has the method takes the call, so one binding makes at most one
        // call.
        for (const auto& c : b.target->components())
            if (c->hasMethod(b.method)) {
                c->callMethod(b.method);
                called = true;
                break;
            }
        if (!called) log("Button " + gameObject().name() + ": no method " + b.method + " on " + b.target->name());
    }
}

}  // namespace rb
