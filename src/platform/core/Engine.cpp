#include "platform/core/Engine.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <atomic>
#include <cassert>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"

namespace rb {
namespace {
// One engine per thread at a time: the tournament plays bouts on threads, each in an engine of its own.
thread_local Engine* gCurrent = nullptr;
}

Engine& engine() {
    assert(gCurrent && "no engine");
    return *gCurrent;
}

bool hasEngine() { return gCurrent != nullptr; }

std::size_t Engine::nextSystemSlot() {
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

Engine::Engine() {
    assert(!gCurrent && "one engine per thread at a time");
    gCurrent = this;
}

Engine::~Engine() {
    if (scene_) {
        for (auto& s : systems_) s->sceneUnloading(*scene_);
        scene_.reset();
    }
    systems_.clear();
    gCurrent = nullptr;
}

void Engine::setSession(std::unique_ptr<Session> session) {
    session_ = session ? std::move(session) : std::make_unique<Session>();
    session_->attach(*this);
}

void Engine::loadScene(std::string_view name) { pendingScene_ = std::string(name); }

bool Engine::loadSceneNow(std::string_view name) {
    if (!Registry::scene(name)) {
        log(LogLevel::Warning, "No scene named " + std::string(name));
        return false;
    }
    changeScene(std::string(name));
    return true;
}

void Engine::changeScene(const std::string& name) {
    const SceneBuilder* builder = Registry::scene(name);
    if (!builder) {
        log(LogLevel::Warning, "No scene named " + name);
        return;
    }
    if (scene_) {
        for (auto& s : systems_) s->sceneUnloading(*scene_);
        scene_.reset();  // ends every object, component, task and delayed call of the old scene
        // Hand what the old scene (and the loading of content at start) freed back to the system
        // rather than keep it in the heap. Not before the first scene: its first frame comes first.
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
    }
    time_.levelTime = 0;
    physicsAccumulator_ = 0;
    ++sceneLoads_;
    scene_ = std::make_unique<Scene>(name, *this);
    scene_->setBuilding(true);
    (*builder)(*scene_, *session_);
    scene_->setBuilding(false);
    for (auto& s : systems_) s->sceneLoaded(*scene_);
    scene_->awakePending();
    scene_->startPending();
}

void Engine::frame(float seconds) {
    step(seconds);
    render();
}

void Engine::step(float seconds) {
    time_.unscaledDeltaTime = seconds;
    time_.deltaTime = seconds * time_.timeScale;
    time_.realTime += seconds;
    time_.levelTime += time_.deltaTime;
    ++time_.frameCount;
    input_.beginFrame();

    if (scene_) {
        Scene& sc = *scene_;
        for (auto& s : systems_) s->routeInput(sc);
        physicsAccumulator_ += time_.deltaTime;
        while (physicsAccumulator_ >= Time::kFixedStep - 1e-6) {  // tolerance: 1/60 s frames sum to whole steps
            physicsAccumulator_ -= Time::kFixedStep;
            for (auto& s : systems_) s->fixedStep(sc, Time::kFixedStep);
        }
        sc.startPending();
        sc.updateAll();
        sc.runTasksAndCalls();
        for (auto& s : systems_) s->animate(sc, time_.deltaTime);
        sc.lateUpdateAll();
        sc.removeDestroyed();
        for (auto& s : systems_) s->endFrame(sc);
    }
    if (!pendingScene_.empty()) {
        const std::string next = std::move(pendingScene_);
        pendingScene_.clear();
        changeScene(next);
    }
    input_.endFrame();
}

bool Engine::overlayCovers(Vec2 screenPoint) const {
    for (const auto& s : systems_)
        if (s->coversPoint(screenPoint)) return true;
    return false;
}

bool Engine::overlayTakesKeys() const {
    for (const auto& s : systems_)
        if (s->takesKeys()) return true;
    return false;
}

void Engine::render() {
    if (scene_)
        for (auto& s : systems_) s->render(*scene_);
}

}  // namespace rb
