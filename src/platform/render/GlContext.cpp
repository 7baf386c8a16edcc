/*
 * Starts SDL's video, makes the GL context current and takes both down again, and changes the
 * window's size and fullscreen state in between. open() must run startVideo, create the window and
 * then call makeContext, in that order.
 */
#include "platform/render/GlContext.h"

#include <SDL.h>

namespace rb {

bool GlContext::isOpen() { return open_; }

bool GlContext::startVideo(int major, int minor, int profile, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    // SDL reads these when the window is created, so they have to be set before it.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    return true;
}

bool GlContext::makeContext(std::string& error) {
    gl_ = SDL_GL_CreateContext(window_);
    if (!gl_) {
        error = SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window_, gl_);
    open_ = true;
    return true;
}

// Runs after a half-finished open() too, hence the null checks; the context goes before its
// window, and the window before the video system.
GlContext::~GlContext() {
    if (gl_) {
        SDL_GL_DeleteContext(gl_);
        open_ = false;
    }
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Vec2 GlContext::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void GlContext::toggleFullscreen() { setFullscreen(!fullscreen_); }

void GlContext::setFullscreen(bool on) {
    if (on == fullscreen_) return;
    fullscreen_ = on;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void GlContext::setWindowSize(int width, int height) {
    if (fullscreen_) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w != width || h != height) SDL_SetWindowSize(window_, width, height);
}

}  // namespace rb
