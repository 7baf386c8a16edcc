#include "platform/render/GlContext.h"

#include <string_view>

#include <SDL.h>
#include <epoxy/gl.h>

namespace rb {

std::unique_ptr<GlContext> GlContext::open(const WindowSettings& s, std::string& error) {
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= s.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    std::unique_ptr<GlContext> ctx(new GlContext);
    ctx->window_ = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width, s.height,
                                    flags);
    if (!ctx->window_) {
        error = SDL_GetError();
        return nullptr;
    }
    ctx->gl_ = SDL_GL_CreateContext(ctx->window_);
    if (!ctx->gl_) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(ctx->window_, ctx->gl_);
    open_ = true;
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
