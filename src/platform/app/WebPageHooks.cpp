#include "platform/app/WebPageHooks.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/GlRenderer.h"
#include "platform/ui/UiSystem.h"

namespace rb {
namespace {

FrameCounts gCounts;
std::string gReply;  // the last answer: the page copies it out before the next call

// Adds the control of kind T on `o` when a tap on its centre would reach it now.
template <class T>
bool addIfShown(nlohmann::json& out, Scene& scene, const UiSystem& ui, const GameObject& o, const char* kind, Vec2 screen,
                float scale) {
    const T* c = o.getComponent<T>();
    const auto* rt = o.getComponent<RectTransform>();
    if (!c || !rt || !ui.reachable(scene, *c)) return false;
    const Rect r = rt->screenRect(screen);
    out.push_back({{"name", o.name()},
                   {"kind", kind},
                   {"x", r.min.x * scale},
                   {"y", (screen.y - r.max.y) * scale},
                   {"width", r.size().x * scale},
                   {"height", r.size().y * scale}});
    return true;
}

}  // namespace

std::string shownControlsJson(Scene& scene, const UiSystem& ui, Vec2 screen, float scale) {
    nlohmann::json out = nlohmann::json::array();
    scene.forEachObject([&](GameObject& o) {
        addIfShown<Button>(out, scene, ui, o, "button", screen, scale) ||
            addIfShown<HoldButton>(out, scene, ui, o, "hold", screen, scale) ||
            addIfShown<Joystick>(out, scene, ui, o, "stick", screen, scale);
    });
    return out.dump();
}

void setFrameCounts(FrameCounts counts) { gCounts = counts; }

}  // namespace rb

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* rb_buttons_json() {
    const rb::UiSystem* ui = rb::hasEngine() ? rb::engine().system<rb::UiSystem>() : nullptr;
    if (!ui || !rb::engine().scene()) return "[]";
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    const rb::Vec2 screen = rb::engine().screenSize();
    const float scale = screen.x > 0 ? static_cast<float>(cssW) / screen.x : 1.0f;
    rb::gReply = rb::shownControlsJson(*rb::engine().scene(), *ui, screen, scale);
    return rb::gReply.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* rb_stats_json() {
    nlohmann::json s = {{"drawnFrames", rb::gCounts.drawnFrames},
                        {"steps", rb::gCounts.steps},
                        {"workMs", rb::gCounts.workSeconds * 1000.0}};
    s["scene"] = rb::hasEngine() && rb::engine().scene() ? rb::engine().scene()->name() : "";
    const rb::GlRenderer* renderer = rb::hasEngine() ? rb::engine().system<rb::GlRenderer>() : nullptr;
    s["sceneScale"] = renderer ? renderer->sceneScale() : 1.0f;
    s["quality"] = renderer ? renderer->quality() : 0;
    rb::gReply = s.dump();
    return rb::gReply.c_str();
}

// For screenshots and measurements of each rung of the quality ladder: held at `rung` from now on
// (negative: as the frames allow again). Changes how frames are drawn, nothing of the game.
EMSCRIPTEN_KEEPALIVE void rb_hold_quality_rung(int rung) {
    if (rb::GlRenderer* renderer = rb::hasEngine() ? rb::engine().system<rb::GlRenderer>() : nullptr)
        renderer->holdRung(rung);
}

}  // extern "C"
