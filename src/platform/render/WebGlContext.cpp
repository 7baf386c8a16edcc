// The browser build's window: the page's canvas with a WebGL2 context (OpenGL ES 3.0) through SDL.
// The page sizes the canvas with CSS; SDL keeps its drawing buffer at that size times the device's
// pixel ratio, so drawableSize() follows resizes and rotation.
#include "platform/render/GlContext.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace rb {
namespace {
bool gOpen = false;
}  // namespace

bool GlContext::isOpen() { return gOpen; }

std::unique_ptr<GlContext> GlContext::open(const WindowSettings& s, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
    std::unique_ptr<GlContext> ctx(new GlContext);
    ctx->window_ = SDL_CreateWindow(s.title.c_str(), 0, 0, s.width, s.height, flags);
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
    gOpen = true;
    // The browser presents each frame after the frame callback returns, in step with the display.
    ctx->vsync_ = true;
    return ctx;
}

GlContext::~GlContext() {
    if (gl_) {
        SDL_GL_DeleteContext(gl_);
        gOpen = false;
    }
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Vec2 GlContext::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 GlContext::pixelScale() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const Vec2 d = drawableSize();
    return {w > 0 ? d.x / static_cast<float>(w) : 1.0f, h > 0 ? d.y / static_cast<float>(h) : 1.0f};
}

void GlContext::swap() { SDL_GL_SwapWindow(window_); }

void GlContext::toggleFullscreen() {
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

}  // namespace rb
