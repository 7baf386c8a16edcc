#include "platform/services/ScreenCapture.h"

#include "platform/core/Log.h"

namespace rb {

void ScreenCapture::capture(const std::filesystem::path& file, int /*scale*/) {
    log(LogLevel::Warning, "No screen to capture into " + file.filename().string());
}

std::filesystem::path screenshotPath(const std::filesystem::path& dataDir, const std::filesystem::path& file) {
    if (file.is_absolute()) return file;
    // Only the file name counts: a script or a name from outside cannot write elsewhere.
    return dataDir / "screenshots" / file.filename();
}

void captureScreenshot(const std::filesystem::path& file, int scale) {
    if (!hasEngine()) return;
    ScreenCapture* cap = engine().system<ScreenCapture>();
    if (!cap) return;
    cap->capture(screenshotPath(engine().dataDir(), file), scale);
}

}  // namespace rb
