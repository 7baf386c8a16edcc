// The browser build's window: the page's canvas with a WebGL2 context (OpenGL ES 3.0) through SDL.
// The page sizes the canvas with CSS; SDL keeps its drawing buffer at that size times the device's
// pixel ratio, so drawableSize() follows resizes and rotation.
#include "platform/render/GlContext.h"

#include <SDL.h>

namespace rb {

std::unique_ptr<GlContext> GlContext::open(const WindowSettings& s, std::string& error) {
    if (!startVideo(3, 0, SDL_GL_CONTEXT_PROFILE_ES, error)) return nullptr;
    // The projected shadows of the quality ladder's low rungs darken each pixel once by a stencil.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
    std::unique_ptr<GlContext> ctx(new GlContext);
    ctx->window_ = SDL_CreateWindow(s.title.c_str(), 0, 0, s.width, s.height, flags);
    if (!ctx->window_) {
        error = SDL_GetError();
        return nullptr;
    }
    if (!ctx->makeContext(error)) return nullptr;
    // The browser presents each frame after the frame callback returns, in step with the display.
    ctx->vsync_ = true;
    return ctx;
}

void GlContext::swap() { SDL_GL_SwapWindow(window_); }

}  // namespace rb
