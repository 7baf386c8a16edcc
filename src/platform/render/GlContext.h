#pragma once
// The SDL window and its OpenGL 3.3 core context. Lives as long as the runner that made it; every
// GL object of the renderer must be released before it goes. With SDL's offscreen video driver it
// gives a real context (software rasteriser) without any display. Opening and the swap differ by
// build (DesktopGlContext.cpp, WebGlContext.cpp); the rest is shared (GlContext.cpp).
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Math.h"

struct SDL_Window;

namespace rb {

struct WindowSettings {
    int width = 1280, height = 720;  // window size in screen coordinates
    std::optional<int> x, y;         // unset: centred
    bool fullscreen = false;
    bool hidden = false;             // no window shown (offscreen captures, tests)
    bool vsync = true;
    std::string title = "Rallybrawl";
    std::filesystem::path icon;      // PNG shown in the title bar and task bar; none if empty
    // Called once the video system runs, before the window is made: fits the size and the place
    // to the display (the desktop runner's rules). None: as given.
    std::function<void(WindowSettings&)> place;
};

class GlContext {
public:
    // Opens the window and the context; null (and `error` set) if the system cannot.
    static std::unique_ptr<GlContext> open(const WindowSettings& settings, std::string& error);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // True while a context is open (one at a time).
    static bool isOpen();
    SDL_Window* window() const { return window_; }
    // Size of the drawable surface in pixels (larger than the window size on HiDPI screens).
    Vec2 drawableSize() const;
    void swap();
    void toggleFullscreen();
    void setFullscreen(bool on);
    // Resizes a window that is not fullscreen (screen coordinates).
    void setWindowSize(int width, int height);
    bool fullscreen() const { return fullscreen_; }
    bool vsync() const { return vsync_; }

private:
    GlContext() = default;
    // Shared steps of open(): starts SDL's video with the GL version asked for (an SDL profile
    // mask), then, once the window exists, makes its context current.
    static bool startVideo(int major, int minor, int profile, std::string& error);
    bool makeContext(std::string& error);
    static inline bool open_ = false;  // one context at a time
    SDL_Window* window_ = nullptr;
    void* gl_ = nullptr;
    bool fullscreen_ = false;
    bool vsync_ = false;
    bool finishOnSwap_ = false;  // the offscreen driver: nothing paces the frames
};

}  // namespace rb
