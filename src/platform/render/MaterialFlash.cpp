/*
 * Tints the mesh renderers of an object and its descendants for a while. Starting notes the level
 * time; each update works out the strength from the time elapsed and writes it to the renderers,
 * which are looked up afresh.
 */
#include "platform/render/MaterialFlash.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Mesh.h"

namespace rb {
namespace {

float levelTime() { return hasEngine() ? engine().time().levelTime : 0.0f; }

void forEachRenderer(GameObject& o, const auto& fn) {
    for (const auto& c : o.components())
        if (auto* mr = dynamic_cast<MeshRenderer*>(c.get())) fn(*mr);
    for (GameObject* child : o.children()) forEachRenderer(*child, fn);
}

}  // namespace

void MaterialFlash::start(const Color& color, float seconds, float riseSeconds) {
    color_ = color;
    seconds_ = std::max(seconds, 1e-3f);
    // Stays below the full length so that the fade never divides by zero.
    rise_ = std::clamp(riseSeconds, 0.0f, seconds_ * 0.999f);
    startedAt_ = levelTime();
    running_ = true;
    apply(amount());
}

float MaterialFlash::amount() const {
    if (!running_) return 0.0f;
    const float t = std::max(levelTime() - startedAt_, 0.0f);
    if (t >= seconds_) return 0.0f;
    if (t < rise_) return color_.a * t / rise_;
    // With a strength of 0.6, no rise and 0.08 s, 0.02 s in gives 0.6 * 0.75 = 0.45.
    return color_.a * (1.0f - (t - rise_) / (seconds_ - rise_));
}

void MaterialFlash::update() {
    if (!running_) return;
    const float a = amount();
    apply(a);
    // Stops only after the zero was applied, so no tint stays behind.
    if (a <= 0.0f) running_ = false;
}

void MaterialFlash::apply(float a) {
    const Color flash{color_.r, color_.g, color_.b, a};
    forEachRenderer(gameObject(), [&](MeshRenderer& mr) { mr.flash = flash; });
}

}  // namespace rb
