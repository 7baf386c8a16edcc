#include "platform/services/ScreenCapture.h"

#include "platform/core/Log.h"

namespace rb {

void ScreenCapture::capture(const std::filesystem::path& file, int /*scale*/) {
    log("No screen to capture into " + file.filename().string());
}

void captureScreenshot(const std::filesystem::path& file, int scale) {
    if (!hasEngine()) return;
    ScreenCapture* cap = engine().system<ScreenCapture>();
    if (!cap) return;
    cap->capture(file.is_absolute() ? file : engine().dataDir() / file, scale);
}

}  // namespace rb
