#include "platform/render/TextureCache.h"

#include <epoxy/gl.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cstddef>

#include "platform/core/Log.h"
#include "platform/render/AssetFiles.h"

namespace rb {
namespace {

// GL's rows run bottom to top. Flipped here rather than by stb's flip setting, which is shared by
// every loader in the process (and read by the next one to load an image).
void flipRows(unsigned char* pixels, int w, int h, int channels) {
    const std::size_t row = static_cast<std::size_t>(w) * static_cast<std::size_t>(channels);
    for (int y = 0; y < h / 2; ++y)
        std::swap_ranges(pixels + static_cast<std::size_t>(y) * row, pixels + static_cast<std::size_t>(y + 1) * row,
                         pixels + static_cast<std::size_t>(h - 1 - y) * row);
}

}  // namespace

TextureCache::~TextureCache() {
    for (auto& [name, tex] : textures_)
        if (tex) glDeleteTextures(1, &tex);
}

unsigned TextureCache::get(const std::string& sprite) {
    if (auto it = textures_.find(sprite); it != textures_.end()) return it->second;
    const std::string path = renderAssetPath("ui/" + sprite + ".png").string();
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
    unsigned tex = 0;
    if (pixels) {
        flipRows(pixels, w, h, 4);
        // Loading happens in the middle of a batch: leave the batch's texture bound afterwards.
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        stbi_image_free(pixels);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    } else {
        log(LogLevel::Warning, "No picture " + path + ": drawn as a plain colour");
    }
    textures_.emplace(sprite, tex);
    return tex;
}

}  // namespace rb
