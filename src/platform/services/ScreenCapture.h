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

// Where a capture named `file` goes: an absolute path as given, a relative name into the data
// folder's screenshots/ (its folders dropped).
std::filesystem::path screenshotPath(const std::filesystem::path& dataDir, const std::filesystem::path& file);

// Captures through the running engine's ScreenCapture, if any, at screenshotPath().
void captureScreenshot(const std::filesystem::path& file, int scale);

}  // namespace rb
