#include "platform/render/GlContext.h"

#include <string_view>

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb/stb_image.h>

namespace rb {
namespace {

void setIcon(SDL_Window* window, const std::filesystem::path& png) {
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &n, 4);
    if (!pixels) return;
    if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32)) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
    stbi_image_free(pixels);
}

// True when a window at (x, y) of this size would show at least a corner on some display: a place
// remembered on a screen that has since been unplugged is not.
bool onSomeDisplay(int x, int y, int w, int h) {
    constexpr int kVisible = 64;  // pixels of the title bar a player needs to grab it
    const SDL_Rect window{x, y, w, h};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds, overlap;
        if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_IntersectRect(&window, &bounds, &overlap) &&
            overlap.w >= kVisible && overlap.h >= kVisible)
            return true;
    }
    return false;
}

}  // namespace

std::unique_ptr<GlContext> GlContext::open(const WindowSettings& given, std::string& error) {
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (!startVideo(3, 3, SDL_GL_CONTEXT_PROFILE_CORE, error)) return nullptr;
    WindowSettings s = given;
    if (s.place) s.place(s);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= s.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    std::unique_ptr<GlContext> ctx(new GlContext);
    int x = s.x.value_or(SDL_WINDOWPOS_CENTERED), y = s.y.value_or(SDL_WINDOWPOS_CENTERED);
    if (s.x && s.y && !onSomeDisplay(x, y, s.width, s.height)) x = y = SDL_WINDOWPOS_CENTERED;
    ctx->window_ = SDL_CreateWindow(s.title.c_str(), x, y, s.width, s.height, flags);
    if (!ctx->window_) {
        error = SDL_GetError();
        return nullptr;
    }
    if (!s.icon.empty()) setIcon(ctx->window_, s.icon);
    if (!ctx->makeContext(error)) return nullptr;
    ctx->fullscreen_ = s.fullscreen;
    // Adaptive vsync first, then plain vsync; without either the runner paces the frames itself.
    ctx->vsync_ = s.vsync && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
    const char* driver = SDL_GetCurrentVideoDriver();
    ctx->finishOnSwap_ = driver && std::string_view(driver) == "offscreen";
    if (!s.vsync) SDL_GL_SetSwapInterval(0);
    return ctx;
}

void GlContext::swap() {
    SDL_GL_SwapWindow(window_);
    // An offscreen surface's swap never waits for the software rasteriser, which then queues
    // frame after frame (hundreds of megabytes within seconds): wait for each frame here.
    if (finishOnSwap_) glFinish();
}

}  // namespace rb
