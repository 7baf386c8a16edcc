// Frame cost of the GL renderer on a representative scene at 1280x720: the campaign map's 50 states
// (about the triangle load of a menu scene), a few lit cubes with shadows, particles, and an
// interface with bars, texts and buttons. Runs on SDL's offscreen driver when there is no display.
// RB_RENDER_SHOT=FILE.png also writes one frame of the scene to FILE.png.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/GlContext.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/GlScreenCapture.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/ui/BannerSlot.h"
#include "platform/core/BuildSettings.h"
#include "platform/core/Registry.h"

namespace {

using namespace rb;

// Each vertex attribute is one flat list of numbers, three to a vertex, so vertex k starts at
// element 3k. All four keys must be present, since a const json cannot add a missing one.
std::shared_ptr<MeshData> meshFromJson(const nlohmann::json& m) {
    auto d = std::make_shared<MeshData>();
    auto vec = [](const nlohmann::json& a, std::vector<Vec3>& out) {
        // Testing i + 2 drops an incomplete last triple: 7 numbers give two vectors, from i = 0
        // and i = 3.
        for (std::size_t i = 0; i + 2 < a.size(); i += 3) out.emplace_back(a[i].get<float>(), a[i + 1].get<float>(), a[i + 2].get<float>());
    };
    vec(m["positions"], d->positions);
    vec(m["normals"], d->normals);
    vec(m["colors"], d->colors);
    for (const auto& i : m["indices"]) d->indices.push_back(i.get<unsigned>());
    return d;
}

// A cube of side 1 centred on the origin. Corners are not shared between faces: each face has its
// own four, so that it can keep a flat normal, which makes 24 vertices and 36 indices.
std::shared_ptr<MeshData> cube(Vec3 color) {
    auto d = std::make_shared<MeshData>();
    const Vec3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& f : n) {
        // u must not be parallel to the normal, or the cross product below would be zero; hence x
        // for the top and bottom faces and y for the other four.
        const Vec3 u = std::abs(f.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
        const Vec3 v = glm::cross(f, u);
        const unsigned base = static_cast<unsigned>(d->positions.size());
        // The corners go round the face in order. For f = (1, 0, 0), u is y and v is z, and the
        // first three are (1, -1, -1), (1, 1, -1), (1, 1, 1) before halving.
        for (Vec3 c : {f - u - v, f + u - v, f + u + v, f - u + v}) {
            d->positions.push_back(c * 0.5f);
            d->normals.push_back(f);
            d->colors.push_back(color);
        }
        // Outward by (b - a) x (c - a): check the order against the face normal.
        const Vec3 a = d->positions[base], b = d->positions[base + 1], c = d->positions[base + 2];
        const bool out = glm::dot(glm::cross(b - a, c - a), f) > 0;
        static constexpr unsigned kOut[6] = {0, 1, 2, 0, 2, 3}, kIn[6] = {0, 2, 1, 0, 3, 2};
        // Two triangles share the diagonal from corner 0 to corner 2. base shifts them to this
        // face's own vertices: the third face uses 8 to 11.
        for (unsigned i : out ? kOut : kIn) d->indices.push_back(base + i);
    }
    return d;
}

GameObject& uiRect(Scene& s, GameObject& parent, const char* name, Vec2 aMin, Vec2 aMax, Vec2 pos, Vec2 size,
                   Vec2 pivot = {0.5f, 0.5f}) {
    GameObject& o = s.createObject(name, &parent);
    auto& rt = o.addComponent<RectTransform>();
    rt.anchorMin = aMin;
    rt.anchorMax = aMax;
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    rt.pivot = pivot;
    return o;
}

// The caller places the bar by anchor and x; right picks just the name and its alignment. y is
// measured up from the anchor, so negative values hang down from the top edge.
void bar(Scene& s, GameObject& canvas, const char* name, Vec2 anchor, float x, float fill, Color c, bool right) {
    GameObject& back = uiRect(s, canvas, name, anchor, anchor, {x, -46}, {440, 26});
    auto& bi = back.addComponent<Image>();
    bi.color = {0.08f, 0.1f, 0.16f, 0.55f};
    bi.cornerRadius = 13;
    // Stretched over the back and 6 units smaller both ways: 434 by 20, so a radius of 10 rounds
    // its ends fully, as 13 does for the back's height of 26.
    GameObject& front = uiRect(s, back, "Fill", {0, 0}, {1, 1}, {0, 0}, {-6, -6});
    auto& fi = front.addComponent<Image>();
    fi.color = c;
    fi.fillAmount = fill;
    fi.cornerRadius = 10;
    // A child of the canvas rather than of the bar, so it takes the same anchor and x. Its top is
    // at -62, 3 units under the bar's lower edge at -59.
    GameObject& label = uiRect(s, canvas, "Name", anchor, anchor, {x, -82}, {440, 40});
    auto& t = label.addComponent<Text>();
    t.text = right ? "MARISOL" : "EMMERICH";
    t.title = true;
    t.fontSize = 40;
    t.align = right ? Text::Align::Right : Text::Align::Left;
}

// pressed and enabled are set straight on the Button, so each look can be drawn without any input.
void button(Scene& s, GameObject& canvas, const char* name, const char* label, Vec2 pos, Color c, bool pressed,
            bool enabled) {
    GameObject& b = uiRect(s, canvas, name, {0.5f, 0}, {0.5f, 0}, pos, {220, 64});
    auto& img = b.addComponent<Image>();
    img.color = c;
    img.cornerRadius = 32;
    auto& btn = b.addComponent<Button>();
    btn.pressed = pressed;
    btn.interactable = enabled;
    GameObject& t = uiRect(s, b, "Text", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto& tx = t.addComponent<Text>();
    tx.text = label;
    tx.fontSize = 26;
    tx.title = false;
}

void buildLookScene(Scene& s) {
    GameObject& cam = s.createObject("Main Camera");
    cam.addComponent<Camera>().fieldOfView = 50;
    cam.transform().setPosition({0.4f, 6.2f, -5.2f});
    // From 6.2 up and 5.5 back, the view slopes down by about 48 degrees.
    cam.transform().lookAt({0.4f, 0, 0.3f});
    GameObject& sun = s.createObject("Sun");
    sun.addComponent<Light>();
    sun.transform().lookAt(Vec3(0.5f, -1.0f, 0.6f));

    std::ifstream in(std::string(settings::kSourceDir) + "/assets/map/usmap.json");
    // parse throws if the file is missing or malformed, so the scene cannot be measured without
    // its map.
    const auto map = nlohmann::json::parse(in);
    GameObject& root = s.createObject("USMap");
    const Color palette[2] = {{0.16f, 0.42f, 0.95f, 1}, {0.93f, 0.22f, 0.25f, 1}};
    int i = 0;
    // A std::function, because the lambda has to call itself by name. A node without a mesh still
    // becomes an object, to be the parent of its children, and the colour passes down unchanged.
    std::function<void(const nlohmann::json&, GameObject&, Color)> add = [&](const nlohmann::json& n, GameObject& parent, Color c) {
        GameObject& o = s.createObject(n["name"].get<std::string>(), &parent);
        if (n.contains("mesh")) {
            auto& mr = o.addComponent<MeshRenderer>();
            mr.mesh = meshFromJson(n["mesh"]);
            mr.setMaterialColor("_Color", c);
        }
        if (n.contains("children"))
            for (const auto& ch : n["children"]) add(ch, o, c);
    };
    for (const auto& st : map["root"]["children"]) {
        const bool sea = st["name"] == "blue";
        // Integer division gives runs of three: i = 0, 1, 2 yield 0, 2, 4 (blue) and i = 3, 4, 5
        // yield 7, 9, 11 (red). The sea does not advance i.
        add(st, root, sea ? Color{0.55f, 0.75f, 0.95f, 1} : palette[(i++ * 7 / 3) % 2]);
    }
    // Mirrored cube (negative scale) next to a plain one, and a glowing orb with a trail.
    const Vec3 cubeColors[3] = {{0.95f, 0.95f, 0.92f}, {0.98f, 0.75f, 0.2f}, {0.3f, 0.85f, 0.5f}};
    for (int k = 0; k < 3; ++k) {
        GameObject& c = s.createObject("Cube" + std::to_string(k));
        c.addComponent<MeshRenderer>().mesh = cube(cubeColors[k]);
        c.transform().setPosition({-2.6f + 2.2f * static_cast<float>(k), 0.45f, -1.6f});
        // The negative x scale reverses the winding of the middle cube's triangles, which
        // back-face culling has to allow for.
        c.transform().setLocalScale(k == 1 ? Vec3(-0.7f, 0.7f, 0.7f) : Vec3(0.7f));
        c.transform().setEulerAngles({0, 25.0f * static_cast<float>(k + 1), 0});
    }
    GameObject& orb = s.createObject("Orb");
    auto& om = orb.addComponent<MeshRenderer>();
    om.mesh = cube({1, 0.8f, 0.3f});
    om.emissive = 1;
    orb.transform().setPosition({2.9f, 0.9f, -1.2f});
    orb.transform().setLocalScale(Vec3(0.25f));
    auto& pe = orb.addComponent<ParticleEmitter>();
    pe.speed = 0.6f;
    pe.baseVelocity = {-1.2f, 0.3f, 0};
    // One second of simulation in advance, so particles are already in the air at the first draw;
    // the timed loop does not step the emitter.
    for (int k = 0; k < 60; ++k) pe.simulate(1.0f / 60);

    GameObject& canvas = s.createObject("mainCanvas");
    canvas.addComponent<Canvas>();
    canvas.addComponent<RectTransform>();
    bar(s, canvas, "player1ScoreBar", {0, 1}, 250, 0.72f, {0.27f, 0.86f, 0.45f, 1}, false);
    bar(s, canvas, "player2ScoreBar", {1, 1}, -250, 0.35f, {0.95f, 0.3f, 0.3f, 1}, true);
    GameObject& title = uiRect(s, canvas, "StateTitle", {0.5f, 1}, {0.5f, 1}, {0, -60}, {600, 80});
    auto& tt = title.addComponent<Text>();
    tt.text = "OHIO";
    tt.title = true;
    tt.fontSize = 72;
    GameObject& sub = uiRect(s, canvas, "Standings", {0.5f, 1}, {0.5f, 1}, {0, -112}, {600, 30});
    auto& st = sub.addComponent<Text>();
    // The two escapes are the UTF-8 bytes of a middle dot. The space after them matters: a hex
    // digit there would be read as part of the escape.
    st.text = "Democratic 24  \xC2\xB7  Republican 26";
    st.fontSize = 22;
    st.color = {0.1f, 0.12f, 0.2f, 1};
    // Three states side by side: normal, pressed and disabled.
    button(s, canvas, "playButton", "FIGHT", {-250, 130}, {0.98f, 0.78f, 0.18f, 1}, false, true);
    button(s, canvas, "shareButton", "Share", {0, 130}, {0.98f, 0.78f, 0.18f, 1}, true, true);
    button(s, canvas, "spellButton", "Spell", {250, 130}, {0.98f, 0.78f, 0.18f, 1}, false, false);
    BannerSlot::show({"Rallybrawl: every state is up for grabs", "PLAY NOW"});
}

// Members are destroyed in reverse order, so the engine and its systems go while the GL context
// still exists. The two raw pointers refer to systems the engine holds.
struct Fixture {
    std::unique_ptr<GlContext> ctx;
    std::unique_ptr<Engine> eng;
    GlRenderer* renderer = nullptr;
    GlScreenCapture* capture = nullptr;
    Fixture() {
        // Has to be set before the context is opened. The last argument replaces any driver
        // already chosen in the environment.
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string err;
        WindowSettings ws;
        ws.hidden = true;
        // With vsync on, the swap would wait for the display and hide the real frame cost.
        ws.vsync = false;
        ctx = GlContext::open(ws, err);
        // Leaves the engine and both pointers null, so users of the fixture must test ctx first.
        if (!ctx) return;
        eng = std::make_unique<Engine>();
        eng->setScreenSize({1280, 720});
        // Created before the renderer, which takes its pointer.
        capture = &eng->addSystem(std::make_unique<GlScreenCapture>());
        renderer = &eng->addSystem(std::make_unique<GlRenderer>(capture, true));
        Registry::addScene("renderLook", [](Scene& s) { buildLookScene(s); });
        eng->loadSceneNow("renderLook");
    }
};

void BM_DrawFrame(benchmark::State& state) {
    // The library may call this function several times while it settles the iteration count; being
    // static, the scene is built once, outside the timing.
    static Fixture f;
    if (!f.ctx) {
        state.SkipWithError("no GL context");
        return;
    }
    // Done before the loop, so the picture costs no timed frame. It is written anew on every call
    // of this function.
    if (const char* shot = std::getenv("RB_RENDER_SHOT")) {
        f.capture->capture(shot, 1);
        f.eng->frame(1.0f / 60);
    }
    for (auto _ : state) {
        // Calls the renderer directly instead of running an engine frame, so no component updates
        // are timed, just the drawing and the swap.
        f.renderer->drawFrame(*f.eng->scene(), {1280, 720}, 0);
        f.ctx->swap();
    }
    // The scene stands still during the loop, so the last frame's counts speak for the others too.
    state.counters["drawCalls"] = f.renderer->lastFrame().drawCalls;
    state.counters["triangles"] = static_cast<double>(f.renderer->lastFrame().triangles);
}
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
