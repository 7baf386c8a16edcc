#include "platform/app/WebPageHooks.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <nlohmann/json.hpp>

#include "platform/app/BoutReplays.h"
#include "platform/app/SimulationTrace.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/LogRing.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderer.h"
#include "platform/services/Ads.h"
#include "platform/services/BannerView.h"
#include "platform/ui/Cards.h"
#include "platform/ui/UiSystem.h"

namespace rb {
namespace {

// The page's edge: the browser calls the exported functions on its one thread, about its one game
// (the engine of that thread), so what they hand back lives here rather than in an engine.
FrameCounts gCounts;
const LogRing* gLog = nullptr;
const SceneTrace* gTrace = nullptr;
const BoutReplays* gReplays = nullptr;
std::string gReplayProblem;
std::string gReply;  // the last answer: the page copies it out before the next call

// A screen rectangle (pixels, origin bottom-left) in CSS pixels from the canvas's top-left.
nlohmann::json cssRect(const Rect& r, Vec2 screen, float scale) {
    return {{"x", r.min.x * scale},
            {"y", (screen.y - r.max.y) * scale},
            {"width", r.size().x * scale},
            {"height", r.size().y * scale}};
}

bool drawnText(const GameObject& o) {
    const Text* t = o.getComponent<Text>();
    if (!t || !t->isActiveAndEnabled() || t->text.empty()) return false;
    for (const GameObject* p = &o; p; p = p->parent())
        if (const auto* cv = p->getComponent<Canvas>(); cv && !cv->enabled()) return false;
    return true;
}

// Adds the control of kind T on `o` when a tap on its centre would reach it now: its touch target,
// the rectangle drawn, and the card it lies on.
template <class T>
bool addIfShown(nlohmann::json& out, Scene& scene, const UiSystem& ui, const GameObject& o, const char* kind, Vec2 screen,
                float scale) {
    const T* c = o.getComponent<T>();
    const auto* rt = o.getComponent<RectTransform>();
    if (!c || !rt || !ui.reachable(scene, *c)) return false;
    nlohmann::json entry = cssRect(controlTarget(scene.engine(), *rt), screen, scale);
    entry["name"] = o.name();
    entry["kind"] = kind;
    entry["drawn"] = cssRect(rt->screenRect(screen), screen, scale);
    const GameObject* card = cardUnder(o);
    entry["card"] = card ? nlohmann::json(card->name()) : nlohmann::json(nullptr);
    out.push_back(std::move(entry));
    return true;
}

// The scene's main camera as {x, y, z, fx, fy, fz}: where it stands and where it looks.
nlohmann::json mainCamera(Scene& scene) {
    const GameObject* o = scene.find("Main Camera");
    if (!o || !o->getComponent<Camera>()) return nullptr;
    const Vec3 p = o->transform().position();
    const Vec3 f = o->transform().forward();
    return {{"x", p.x}, {"y", p.y}, {"z", p.z}, {"fx", f.x}, {"fy", f.y}, {"fz", f.z}};
}

}  // namespace

std::string shownControlsJson(Scene& scene, const UiSystem& ui, Vec2 screen, float scale) {
    nlohmann::json out = nlohmann::json::array();
    scene.forEachObject([&](GameObject& o) {
        addIfShown<Button>(out, scene, ui, o, "button", screen, scale) ||
            addIfShown<HoldButton>(out, scene, ui, o, "hold", screen, scale) ||
            addIfShown<Joystick>(out, scene, ui, o, "stick", screen, scale);
    });
    if (const Ads* a = ads(); a && a->shownInterstitial()) {
        nlohmann::json close = cssRect(a->closeButtonRect(screen), screen, scale);
        close["name"] = "InterstitialClose";
        close["kind"] = "button";
        close["drawn"] = cssRect(a->closeButtonRect(screen), screen, scale);
        close["card"] = nullptr;
        out.push_back(std::move(close));
    }
    return out.dump();
}

std::string shownCardsJson(Scene& scene, Vec2 screen, float scale) {
    nlohmann::json out = nlohmann::json::array();
    for (const GameObject* card : shownCards(scene, screen)) {
        nlohmann::json entry = cssRect(card->getComponent<RectTransform>()->screenRect(screen), screen, scale);
        entry["name"] = card->name();
        out.push_back(std::move(entry));
    }
    return out.dump();
}

std::string shownTextsJson(Scene& scene, Vec2 screen, float scale) {
    nlohmann::json out = nlohmann::json::array();
    scene.forEachObject([&](GameObject& o) {
        const auto* rt = o.getComponent<RectTransform>();
        if (!rt || !drawnText(o)) return;
        nlohmann::json entry = cssRect(rt->screenRect(screen), screen, scale);
        entry["name"] = o.name();
        entry["text"] = o.getComponent<Text>()->text;
        out.push_back(std::move(entry));
    });
    return out.dump();
}

std::string shownOverlaysJson(Vec2 screen, float scale) {
    nlohmann::json out = nlohmann::json::array();
    const Ads* a = ads();
    if (!a) return out.dump();
    const auto add = [&](const char* name, const Rect& r) {
        nlohmann::json entry = cssRect(r, screen, scale);
        entry["name"] = name;
        out.push_back(std::move(entry));
    };
    for (const BannerView* b : a->visibleBanners()) add("Banner", a->bannerRect(*b, screen));
    if (a->shownInterstitial()) add("Interstitial", Rect{{0, 0}, screen});
    return out.dump();
}

void setPageLog(const LogRing* log) { gLog = log; }

void setPageTrace(const SceneTrace* trace) { gTrace = trace; }

void setPageReplays(const BoutReplays* replays) { gReplays = replays; }

void setPageReplayProblem(const std::string& problem) { gReplayProblem = problem; }

void setFrameCounts(FrameCounts counts) { gCounts = counts; }

}  // namespace rb

namespace {

// CSS pixels per drawable pixel of the canvas.
float cssPerPixel() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    const rb::Vec2 screen = rb::engine().screenSize();
    return screen.x > 0 ? static_cast<float>(cssW) / screen.x : 1.0f;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* rb_buttons_json() {
    const rb::UiSystem* ui = rb::hasEngine() ? rb::engine().system<rb::UiSystem>() : nullptr;
    if (!ui || !rb::engine().scene()) return "[]";
    rb::gReply = rb::shownControlsJson(*rb::engine().scene(), *ui, rb::engine().screenSize(), cssPerPixel());
    return rb::gReply.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* rb_texts_json() {
    if (!rb::hasEngine() || !rb::engine().scene()) return "[]";
    rb::gReply = rb::shownTextsJson(*rb::engine().scene(), rb::engine().screenSize(), cssPerPixel());
    return rb::gReply.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* rb_cards_json() {
    if (!rb::hasEngine() || !rb::engine().scene()) return "[]";
    rb::gReply = rb::shownCardsJson(*rb::engine().scene(), rb::engine().screenSize(), cssPerPixel());
    return rb::gReply.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* rb_overlays_json() {
    if (!rb::hasEngine()) return "[]";
    rb::gReply = rb::shownOverlaysJson(rb::engine().screenSize(), cssPerPixel());
    return rb::gReply.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* rb_log_json() {
    rb::gReply = rb::gLog ? nlohmann::json(rb::gLog->lines()).dump() : "[]";
    return rb::gReply.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* rb_trace_json() {
    nlohmann::json lines = nlohmann::json::array();
    if (rb::gTrace)
        for (const auto& [step, hash] : rb::gTrace->lines()) lines.push_back(rb::traceLine(step, hash));
    rb::gReply = lines.dump();
    return rb::gReply.c_str();
}

// {watching, boutSteps, verdict, problem}: verdict null until a watched replay's last step ran,
// then whether the state matched; problem: why the page's replay could not be watched, or "".
EMSCRIPTEN_KEEPALIVE const char* rb_replay_json() {
    nlohmann::json r = {{"watching", rb::gReplays && rb::gReplays->watching()},
                        {"boutSteps", rb::gReplays ? rb::gReplays->boutSteps() : 0},
                        {"verdict", nullptr},
                        {"problem", rb::gReplayProblem}};
    if (rb::gReplays && rb::gReplays->verdict()) r["verdict"] = *rb::gReplays->verdict();
    rb::gReply = r.dump();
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
    s["triangles"] = renderer ? renderer->lastFrame().triangles : 0;
    s["logLines"] = rb::gLog ? rb::gLog->written() : 0;
    s["camera"] = rb::hasEngine() && rb::engine().scene() ? rb::mainCamera(*rb::engine().scene()) : nullptr;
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
