/*
 * Queues screenshot requests until the renderer collects them, then turns the pixels it hands back
 * into an image file. Taking the requests empties the list in the same step, so each one is handed
 * over once. Writing drops the alpha, flips the rows and picks the encoder by the file's
 * extension.
 */
#include "platform/render/GlScreenCapture.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include <stb/stb_image_write.h>

#include "platform/core/Log.h"

namespace rb {
namespace {

constexpr int kMaxScale = 4;        // larger offscreen buffers exceed what drivers give
constexpr int kJpegQuality = 92;

std::string lowerExtension(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

}  // namespace

void GlScreenCapture::capture(const std::filesystem::path& file, int scale) {
    requests_.push_back({file, std::clamp(scale, 1, kMaxScale)});
}

std::vector<GlScreenCapture::Request> GlScreenCapture::takeRequests() { return std::exchange(requests_, {}); }

bool GlScreenCapture::writeImage(const std::filesystem::path& file, int w, int h,
                                 const std::vector<std::uint8_t>& rgba) {
    // With an error code the directory call does not throw; if it fails, the write below fails too
    // and is logged.
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // Opaque RGB, top row first.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
    // Output row y comes from input row h - 1 - y: with h = 4, row 0 reads row 3. Pixels shrink
    // from four bytes to three.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                rgb[(static_cast<std::size_t>(y) * w + x) * 3 + c] =
                    rgba[(static_cast<std::size_t>(h - 1 - y) * w + x) * 4 + c];
    const std::string ext = lowerExtension(file);
    const std::string path = file.string();
    int ok = 0;
    if (ext == ".jpg" || ext == ".jpeg") ok = stbi_write_jpg(path.c_str(), w, h, 3, rgb.data(), kJpegQuality);
    else ok = stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3);
    if (!ok) {
        log(LogLevel::Warning, "Screenshot could not be written: " + path);
        return false;
    }
    log(LogLevel::Info, "Screenshot written: " + path);
    return true;
}

}  // namespace rb
