#pragma once
// Keeps the window as the settings say: fullscreen or not, and the size of the window, applied at
// the end of the frame in which the settings screen changed them.
#include <functional>
#include <optional>

#include "platform/core/Engine.h"
#include "platform/services/SettingsStore.h"

namespace rb {

class GlContext;

class WindowSettingsSystem : public EngineSystem {
public:
    explicit WindowSettingsSystem(GlContext& context) : context_(context) {}
    void endFrame(Scene&) override;
    // Called after the window took a new size from the settings (the runner keeps it on the display).
    void setResized(std::function<void()> resized) { resized_ = std::move(resized); }

private:
    GlContext& context_;
    std::optional<Settings> applied_;
    std::function<void()> resized_;
};

}  // namespace rb
