#pragma once
// The engine: the loaded scene, the clocks, the input, the systems (physics, animation, audio,
// UI, services, renderer), the game's session and the frame. Components reach theirs through
// Component::engine(); several engines may run side by side, one per thread.
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Session.h"
#include "platform/input/Input.h"

namespace rb {

class Scene;

struct Time {
    float levelTime = 0;          // scaled seconds since the scene loaded (32-bit, as the game reads it)
    float deltaTime = 0;          // scaled duration of the previous frame
    float unscaledDeltaTime = 0;  // its real duration
    float timeScale = 1;
    double realTime = 0;          // unscaled seconds since the engine started
    long frameCount = 0;
    static constexpr float kFixedStep = 0.02f;  // physics step, seconds
};

// A piece of the engine that acts at fixed places of the frame. Systems run in the order added.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void routeInput(Scene&) {}              // after input is read, before physics
    virtual void fixedStep(Scene&, float /*step*/) {}  // one physics step; contacts reported in it
    virtual void animate(Scene&, float /*dt*/) {}   // after frame ticks and tasks
    virtual void endFrame(Scene&) {}                // after late frame calls and removals
    virtual void render(Scene&) {}                  // last
    virtual void sceneLoaded(Scene&) {}
    virtual void sceneUnloading(Scene&) {}
    // True where this system draws over the whole interface (a banner, a full-screen card): a
    // press there belongs to it, and neither the interface nor the scene under it sees the press.
    virtual bool coversPoint(Vec2 /*screenPoint*/) const { return false; }
    // True while this system shows something over everything that answers the keys and pads
    // itself (a full-screen card): the interface's focus leaves them alone this frame.
    virtual bool takesKeys() const { return false; }
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    // The engine's random generator (Random draws from the one of this thread's engine).
    std::mt19937& random() { return random_; }
    // Seeds the engine's generator and remembers the seed.
    void seedRandom(std::uint32_t seed) {
        random_.seed(seed);
        randomSeed_ = seed;
    }
    std::uint32_t randomSeed() const { return randomSeed_; }
    // Nothing has drawn from the generator since it was last seeded.
    bool randomUntouched() const { return random_ == std::mt19937(randomSeed_); }
    Scene* scene() const { return scene_.get(); }

    // The game-wide state of this run, kept for the engine's life. An engine starts with a plain
    // one (the platform's own tests need no game); the game's runner hands over its own.
    Session& session() const { return *session_; }
    void setSession(std::unique_ptr<Session> session);

    // Loads the named scene at the end of this frame; the old scene ends then.
    void loadScene(std::string_view name);
    // Loads at once (start-up and tests); false if no scene of that name exists.
    bool loadSceneNow(std::string_view name);
    bool sceneChangePending() const { return !pendingScene_.empty(); }
    // Scenes loaded so far: a change tells that a new scene began (the trace keeps each scene's).
    long sceneLoads() const { return sceneLoads_; }

    // One frame of `seconds` real time: a game step, then a render (headless runs and tests).
    void frame(float seconds);
    // One game step of `seconds`: input, physics, frame ticks, tasks, animation, late calls, the
    // scene change; what lasts one step (presses, scroll) is cleared at its end.
    void step(float seconds);
    // Draws the scene as the last step left it; may run any number of times between steps.
    void render();

    template <class T>
    T& addSystem(std::unique_ptr<T> s) {
        T& ref = *s;
        systems_.push_back(std::move(s));
        foundSystems_.clear();  // a lookup that found nothing may find this one now
        return ref;
    }
    // The first system that is a T, or null. Looked for once per type and kept: components ask
    // every step, and a type test per system each time was a good share of a bout's step.
    template <class T>
    T* system() const {
        const std::size_t slot = systemSlot<T>();
        if (slot < foundSystems_.size() && foundSystems_[slot].searched) return static_cast<T*>(foundSystems_[slot].system);
        T* found = nullptr;
        for (std::size_t i = 0; i < systems_.size() && !found; ++i) found = dynamic_cast<T*>(systems_[i].get());
        if (slot >= foundSystems_.size()) foundSystems_.resize(slot + 1);
        foundSystems_[slot] = {found, true};
        return found;
    }

    Vec2 screenSize() const { return screenSize_; }
    void setScreenSize(Vec2 pixels) { screenSize_ = pixels; }
    // Screen pixels per point (a CSS pixel in the browser): distances a finger travels are told
    // in points, so a drag feels the same at any pixel density.
    float pixelsPerPoint() const { return pixelsPerPoint_; }
    void setPixelsPerPoint(float ratio) { pixelsPerPoint_ = ratio > 0 ? ratio : 1.0f; }
    // A system drawn over the whole interface lies under the screen point (see coversPoint).
    bool overlayCovers(Vec2 screenPoint) const;
    // Some system takes this frame's keys and pads (see takesKeys).
    bool overlayTakesKeys() const;
    const std::filesystem::path& dataDir() const { return dataDir_; }
    void setDataDir(std::filesystem::path dir) { dataDir_ = std::move(dir); }
    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }
    // The program can end itself (false in the browser, where only the page's tab can close).
    bool canQuit() const { return canQuit_; }
    void setCanQuit(bool can) { canQuit_ = can; }
    // The window has the keyboard and is not minimised (always true without a window).
    bool windowFocused() const { return windowFocused_; }
    void setWindowFocused(bool focused) { windowFocused_ = focused; }
    // At least one gamepad is connected: on-screen hints name its buttons instead of keys.
    bool gamepadConnected() const { return gamepadConnected_; }
    void setGamepadConnected(bool connected) { gamepadConnected_ = connected; }
    // The edges of the screen that rounded corners, notches and system bars may hide, as fractions
    // of its width (left, right) and height (top, bottom): controls keep inside the rest.
    struct Insets {
        float left = 0, right = 0, top = 0, bottom = 0;
        bool operator==(const Insets&) const = default;
    };
    const Insets& safeInsets() const { return safeInsets_; }
    void setSafeInsets(const Insets& insets) { safeInsets_ = insets; }
    // The player's main pointer is a finger (a phone, a tablet) and no key or pad has been used: the
    // interface offers what applies to touch, leaves out what needs a keyboard and shows no focus ring.
    bool touchFirst() const { return touchFirst_; }
    void setTouchFirst(bool touch) { touchFirst_ = touch; }
    // The program can choose its window's size (not in the browser, where the page sizes it).
    bool windowSizable() const { return windowSizable_; }
    void setWindowSizable(bool sizable) { windowSizable_ = sizable; }

private:
    void changeScene(const std::string& name);

    Time time_;
    Input input_;
    std::mt19937 random_{Random::kDefaultSeed};
    std::uint32_t randomSeed_ = Random::kDefaultSeed;
    std::unique_ptr<Session> session_ = std::make_unique<Session>();  // outlives every scene: declared before scene_
    std::unique_ptr<Scene> scene_;
    std::string pendingScene_;
    // A small number for each system type asked for, the same in every engine of the process.
    static std::size_t nextSystemSlot();
    template <class T>
    static std::size_t systemSlot() {
        static const std::size_t slot = nextSystemSlot();
        return slot;
    }
    struct FoundSystem {
        void* system = nullptr;  // the T* that slot's lookup found
        bool searched = false;
    };

    std::vector<std::unique_ptr<EngineSystem>> systems_;
    mutable std::vector<FoundSystem> foundSystems_;  // by system slot
    double physicsAccumulator_ = 0;
    Vec2 screenSize_{1280, 720};
    float pixelsPerPoint_ = 1.0f;
    std::filesystem::path dataDir_{"."};
    long sceneLoads_ = 0;
    bool quit_ = false;
    bool canQuit_ = true;
    bool windowFocused_ = true;
    bool gamepadConnected_ = false;
    Insets safeInsets_;
    bool touchFirst_ = false;
    bool windowSizable_ = true;
};

// The engine of this thread, for the platform's edges that have no scene at hand (services reached
// by free functions, deferred waits, the browser page's hooks). Per thread, so engines on threads
// side by side each find their own; components use Component::engine(), systems their scene's.
Engine& engine();
bool hasEngine();

}  // namespace rb
