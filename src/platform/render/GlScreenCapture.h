#pragma once
// Screen capture for a renderer with a GL context: requests wait until the renderer draws the next
// frame at the asked scale into an offscreen framebuffer and hands the pixels back to be written
// (PNG, or JPEG for .jpg/.jpeg) with stb_image_write.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/services/ScreenCapture.h"

namespace rb {

class GlScreenCapture : public ScreenCapture {
public:
    struct Request {
        std::filesystem::path file;
        int scale = 1;
    };
    void capture(const std::filesystem::path& file, int scale) override;
    // The requests since the last frame, handed to the renderer (and forgotten here).
    std::vector<Request> takeRequests();
    bool pending() const { return !requests_.empty(); }

    // Writes RGBA rows given bottom-up (as GL reads them); false (and a log line) on failure.
    static bool writeImage(const std::filesystem::path& file, int width, int height,
                           const std::vector<std::uint8_t>& rgbaBottomUp);

private:
    std::vector<Request> requests_;
};

}  // namespace rb
