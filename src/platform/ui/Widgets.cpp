#include "platform/ui/Widgets.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/UiSystem.h"

namespace rb {

float Canvas::scaleFactor(Vec2 screen) const {
    const float lw = std::log2(screen.x / referenceResolution.x);
    const float lh = std::log2(screen.y / referenceResolution.y);
    return std::exp2(lw + (lh - lw) * matchWidthOrHeight);
}

Canvas* RectTransform::canvas() const {
    for (GameObject* o = &gameObject(); o; o = o->parent())
        if (auto* c = o->getComponent<Canvas>()) return c;
    return nullptr;
}

Rect RectTransform::screenRect(Vec2 screen) const {
    // A root canvas covers the whole screen, whatever its own numbers say.
    if (gameObject().getComponent<Canvas>()) {
        bool nested = false;
        for (GameObject* p = gameObject().parent(); p && !nested; p = p->parent()) nested = p->getComponent<RectTransform>();
        if (!nested) return Rect{{0, 0}, screen};
    }
    Rect parentRect{{0, 0}, screen};
    if (GameObject* p = gameObject().parent()) {
        if (auto* prt = p->getComponent<RectTransform>()) parentRect = prt->screenRect(screen);
    }
    const Canvas* cv = canvas();
    const float scale = cv ? cv->scaleFactor(screen) : 1.0f;
    const Vec2 psize = parentRect.size();
    const Vec2 aMin = parentRect.min + anchorMin * psize;
    const Vec2 aMax = parentRect.min + anchorMax * psize;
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
