#pragma once
// Keeps the window as the settings say: fullscreen or not, and the size of the window, applied at
// the end of the frame in which the settings screen changed them.
#include <optional>

#include "platform/core/Engine.h"
#include "platform/services/SettingsStore.h"

namespace rb {

class GlContext;

class WindowSettingsSystem : public EngineSystem {
public:
    explicit WindowSettingsSystem(GlContext& context) : context_(context) {}
    void endFrame(Scene&) override;

private:
    GlContext& context_;
    std::optional<Settings> applied_;
};

}  // namespace rb
