#pragma once
// Captures the screen into an image file. The renderer provides the real one; without a screen
// (headless runs) captures are skipped with a log line.
#include <filesystem>

#include "platform/core/Engine.h"

namespace rb {

class ScreenCapture : public EngineSystem {
public:
    // Writes the next rendered frame to `file` (PNG or JPEG by its extension) at `scale` times the
    // screen's resolution.
    virtual void capture(const std::filesystem::path& file, int scale);
};

// Captures through the running engine's ScreenCapture, if any; a relative file name goes to the
// data folder.
void captureScreenshot(const std::filesystem::path& file, int scale);

}  // namespace rb
