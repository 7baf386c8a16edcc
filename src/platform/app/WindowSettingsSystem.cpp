/*
 * Compares the stored settings with the last applied copy at each frame's end and touches the
 * window only on a difference. The first pass with a store merely records the starting values.
 */
#include "platform/app/WindowSettingsSystem.h"

#include "platform/render/GlContext.h"

namespace rb {

void WindowSettingsSystem::endFrame(Scene&) {
    const SettingsStore* store = settingsStore();
    if (!store) return;
    const Settings& s = store->settings();
    // Only these three fields count, so changing another setting leaves the window alone.
    if (applied_ && applied_->fullscreen == s.fullscreen && applied_->windowWidth == s.windowWidth &&
        applied_->windowHeight == s.windowHeight)
        return;
    const bool first = !applied_;
    applied_ = s;
    if (first) return;  // the window was opened with these
    context_.setFullscreen(s.fullscreen);
    context_.setWindowSize(s.windowWidth, s.windowHeight);
    // Read after both calls, so the engine gets the drawable size they led to.
    engine().setScreenSize(context_.drawableSize());
    if (resized_) resized_();
}

}  // namespace rb
