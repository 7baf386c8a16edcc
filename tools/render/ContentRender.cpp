// rallybrawl-render: draws content pictures with the game's own renderer, offscreen, so that they
// match what the game shows.
//
//   rallybrawl-render portraits DIR   head-and-shoulders portrait of each candidate on its party's
//                                     colour: DIR/portrait_NAME_SIZE.png for SIZE 64, 128 and 256
//   rallybrawl-render sheet FILE      the contact sheet: each candidate from the front and the
//                                     side, in guard, at a punch's and a kick's full reach, and
//                                     knocked down, every cell framed to the whole pose
//
// Needs no display: SDL's offscreen driver gives the GL context.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/animation/Animator.h"
#include "platform/assets/ModelLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/GlContext.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/GlScreenCapture.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/OffscreenTarget.h"

namespace {

using rb::Vec3;

constexpr const char* kCandidates[] = {"Emmerich", "Marisol", "Osgood", "Dunmere"};
constexpr int kPortraitSizes[] = {64, 128, 256};
constexpr int kSupersample = 4;          // drawn at 4x and averaged down: smooth edges without MSAA
constexpr float kPortraitFov = 18.0f;    // degrees: a long lens flattens the face less
constexpr float kSheetFov = 16.0f;
constexpr int kCellWidth = 180, kCellHeight = 250;  // contact sheet cell, pixels
constexpr float kFrameMargin = 1.12f;    // room around the fitted pose

// One cell of the contact sheet: a pose and the side it is seen from.
struct View {
    const char* state;  // animator state, or "" for the model at rest
    float at;           // seconds into it; < 0: the clip's strike peak, or its end for a knock-down
    float yaw;          // camera azimuth around the fighter, degrees (180: from the front)
};
constexpr View kViews[] = {{"", 0, 180}, {"", 0, 90}, {"idle 0", 0, 135}, {"fist 0", -1, 90},
                           {"nearkick 0", -1, 90}, {"die 0", -1, 60}};

struct Party {
    Vec3 deep, light;  // linear backdrop colours
};

Party partyOf(const std::string& candidate) {
    std::ifstream in(rb::assetsDir() / "models" / (candidate + ".json"));
    const auto doc = nlohmann::json::parse(in, nullptr, false);
    const bool republican = doc.is_object() && doc.value("party", "") == "Republican";
    if (republican) return {{0.30f, 0.02f, 0.03f}, {0.72f, 0.10f, 0.10f}};
    return {{0.02f, 0.05f, 0.30f}, {0.10f, 0.22f, 0.72f}};
}

// Seconds into `state` to show: the strike's full reach, the end of a fall, or `at` itself.
float poseTime(const std::string& state, float at) {
    if (at >= 0) return at;
    std::ifstream in(rb::assetsDir() / "animations" / (state + ".json"));
    const auto clip = nlohmann::json::parse(in, nullptr, false);
    if (!clip.is_object()) return 0;
    if (clip.contains("strike")) return clip["strike"].value("peak", 0.0f);
    return clip.value("length", 0.0f);
}

std::shared_ptr<const rb::MeshData> floorMesh(const Vec3& colour) {
    auto m = std::make_shared<rb::MeshData>();
    constexpr float h = 60.0f;  // metres from the centre to an edge: past the long lens's view
    m->positions = {{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}};
    m->normals.assign(4, Vec3(0, 1, 0));
    m->colors.assign(4, colour);
    m->indices = {0, 1, 2, 0, 2, 3};
    return m;
}

// The world positions of every mesh vertex under `o` whose object name is in `only` (all if empty).
void gatherPoints(const rb::GameObject& o, const std::vector<std::string>& only, std::vector<Vec3>& out) {
    const bool wanted = only.empty() || std::find(only.begin(), only.end(), o.name()) != only.end();
    if (auto* mr = o.getComponent<rb::MeshRenderer>(); mr && mr->mesh && wanted) {
        const rb::Mat4 m = o.transform().localToWorld();
        for (const Vec3& p : mr->mesh->positions) out.push_back(Vec3(m * rb::Vec4(p, 1)));
    }
    for (const rb::GameObject* child : o.children()) gatherPoints(*child, only, out);
}

// Places the camera at azimuth `yaw` and a slight downward pitch so that every point fits the
// frame of `aspect` with a margin.
void frameCamera(rb::GameObject& cam, float fov, float aspect, float yaw, float pitch, const std::vector<Vec3>& pts) {
    Vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const Vec3& p : pts) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const Vec3 centre = (lo + hi) * 0.5f;
    cam.transform().setEulerAngles({pitch, yaw, 0});
    const Vec3 fwd = cam.transform().forward(), right = cam.transform().right(), up = cam.transform().up();
    const float tv = std::tan(glm::radians(fov) * 0.5f) / kFrameMargin, th = tv * aspect;
    float distance = 0.5f;
    for (const Vec3& p : pts) {
        const Vec3 d = p - centre;
        const float z = glm::dot(d, fwd);
        distance = std::max({distance, std::abs(glm::dot(d, right)) / th - z, std::abs(glm::dot(d, up)) / tv - z});
    }
    cam.transform().setPosition(centre - fwd * distance);
}

// A small stage: the candidate at the origin facing +z in a pose, a sun, a camera, maybe a floor.
struct Stage {
    rb::GameObject* fighter = nullptr;
    rb::GameObject* camera = nullptr;
};

// `portrait`: the sun from the front and no shadows, so that no hair or hat darkens the face.
Stage buildStage(rb::Scene& s, const std::string& candidate, const std::string& state, float at, bool portrait) {
    Stage st;
    st.fighter = &s.createObject(candidate);
    rb::loadModelInto(*st.fighter, candidate);
    auto& anim = st.fighter->addComponent<rb::Animator>();
    anim.applyRootMotion = false;
    anim.loadController(candidate);
    auto& sun = s.createObject("Sun");
    sun.transform().setEulerAngles(portrait ? Vec3(30, 160, 0) : Vec3(50, 150, 0));
    auto& light = sun.addComponent<rb::Light>();
    light.ambient = portrait ? 0.75f : 0.55f;
    light.shadows = !portrait;
    st.camera = &s.createObject("Camera");
    auto& cam = st.camera->addComponent<rb::Camera>();
    cam.nearClip = 0.05f;
    if (!portrait) {
        auto& ground = s.createObject("Floor");
        auto& mr = ground.addComponent<rb::MeshRenderer>();
        mr.mesh = floorMesh({0.16f, 0.30f, 0.10f});
    }
    if (!state.empty()) {
        anim.play(state);
        anim.advance(poseTime(state, at));
    }
    return st;
}

// Loads a fresh scene built by `build` into the engine.
void stage(rb::Engine& e, const std::function<void(rb::Scene&)>& build) {
    rb::Registry::addScene("contentStage", build);
    e.loadSceneNow("contentStage");
}

// Draws the engine's scene at `w` x `h` (supersampled) and returns RGBA rows, top row first.
std::vector<std::uint8_t> draw(rb::GlRenderer& renderer, const rb::Scene& scene, int w, int h) {
    const int sw = w * kSupersample, sh = h * kSupersample;
    const rb::OffscreenTarget target(sw, sh);
    if (!target.complete()) return {};
    renderer.drawFrame(scene, {static_cast<float>(sw), static_cast<float>(sh)}, target.framebuffer());
    const auto big = target.readPixels();  // bottom-up
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int j = 0; j < kSupersample; ++j)
                    for (int i = 0; i < kSupersample; ++i) {
                        const int by = sh - 1 - (y * kSupersample + j), bx = x * kSupersample + i;
                        sum += big[(static_cast<std::size_t>(by) * sw + bx) * 4 + c];
                    }
                out[(static_cast<std::size_t>(y) * w + x) * 4 + c] = static_cast<std::uint8_t>(sum / (kSupersample * kSupersample));
            }
    return out;
}

bool writeTopDown(const std::filesystem::path& file, int w, int h, const std::vector<std::uint8_t>& topDown) {
    std::vector<std::uint8_t> bottomUp(topDown.size());
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::copy_n(&topDown[static_cast<std::size_t>(y) * row], row, &bottomUp[static_cast<std::size_t>(h - 1 - y) * row]);
    return rb::GlScreenCapture::writeImage(file, w, h, bottomUp);
}

int portraits(rb::Engine& e, rb::GlRenderer& renderer, const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    const std::vector<std::string> headAndShoulders = {"Head", "Neck", "LeftShoulder", "RightShoulder"};
    for (const char* name : kCandidates) {
        const Party party = partyOf(name);
        renderer.sky.top = party.deep;
        renderer.sky.horizon = party.light;
        renderer.sky.ground = party.deep;
        renderer.sky.fogStart = renderer.sky.fogEnd = 1e6f;
        stage(e, [&](rb::Scene& s) {
            const Stage st = buildStage(s, name, "idle ready", 0.0f, true);
            std::vector<Vec3> pts;
            gatherPoints(*st.fighter, headAndShoulders, pts);
            frameCamera(*st.camera, kPortraitFov, 1.0f, 200.0f, 4.0f, pts);
            st.camera->getComponent<rb::Camera>()->fieldOfView = kPortraitFov;
        });
        for (const int size : kPortraitSizes) {
            const auto px = draw(renderer, *e.scene(), size, size);
            const auto file = dir / ("portrait_" + std::string(name) + "_" + std::to_string(size) + ".png");
            if (px.empty() || !writeTopDown(file, size, size, px)) return 1;
            std::printf("%s\n", file.string().c_str());
        }
    }
    return 0;
}

int sheet(rb::Engine& e, rb::GlRenderer& renderer, const std::filesystem::path& file) {
    constexpr int cols = static_cast<int>(std::size(kViews)), rows = static_cast<int>(std::size(kCandidates));
    const int w = kCellWidth * cols, h = kCellHeight * rows;
    std::vector<std::uint8_t> page(static_cast<std::size_t>(w) * h * 4);
    renderer.sky = rb::SkyLook{};
    renderer.sky.fogStart = renderer.sky.fogEnd = 1e6f;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const View& v = kViews[c];
            stage(e, [&](rb::Scene& s) {
                const Stage st = buildStage(s, kCandidates[r], v.state, v.at, false);
                std::vector<Vec3> pts;
                gatherPoints(*st.fighter, {}, pts);
                const float aspect = static_cast<float>(kCellWidth) / kCellHeight;
                frameCamera(*st.camera, kSheetFov, aspect, v.yaw, 8.0f, pts);
                st.camera->getComponent<rb::Camera>()->fieldOfView = kSheetFov;
            });
            const auto px = draw(renderer, *e.scene(), kCellWidth, kCellHeight);
            if (px.empty()) return 1;
            for (int y = 0; y < kCellHeight; ++y)
                std::copy_n(&px[static_cast<std::size_t>(y) * kCellWidth * 4], kCellWidth * 4,
                            &page[((static_cast<std::size_t>(r) * kCellHeight + y) * w + c * kCellWidth) * 4]);
        }
    if (!writeTopDown(file, w, h, page)) return 1;
    std::printf("%s\n", file.string().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::string(argv[1]) != "portraits" && std::string(argv[1]) != "sheet")) {
        std::fprintf(stderr, "usage: rallybrawl-render portraits DIR | sheet FILE.png\n");
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    rb::WindowSettings ws;
    ws.hidden = true;
    ws.vsync = false;
    std::string error;
    const auto context = rb::GlContext::open(ws, error);
    if (!context) {
        std::fprintf(stderr, "rallybrawl-render: no OpenGL context: %s\n", error.c_str());
        return 1;
    }
    int rc = 0;
    {
        rb::Engine e;
        auto& renderer = e.addSystem(std::make_unique<rb::GlRenderer>(nullptr, false));
        rc = std::string(argv[1]) == "portraits" ? portraits(e, renderer, argv[2]) : sheet(e, renderer, argv[2]);
    }
    return rc;
}
