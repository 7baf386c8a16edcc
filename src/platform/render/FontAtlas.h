#pragma once
// One font face baked at one pixel size into a GL texture (stb_truetype's packer), with the
// placement of every glyph of Basic Latin and Latin-1. Needs a current GL context for its life.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace rb {

struct GlyphQuad {
    Vec2 min, max;      // pixels, origin at the pen, y down
    Vec2 uvMin, uvMax;
};

class FontAtlas {
public:
    // `fontFile` holds the whole font file; false from ok() when it is not a font.
    FontAtlas(const std::vector<unsigned char>& fontFile, float pixelHeight);
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    bool ok() const { return texture_ != 0; }
    unsigned texture() const { return texture_; }
    float pixelHeight() const { return pixelHeight_; }
    float ascent() const { return ascent_; }
    float lineHeight() const { return lineHeight_; }
    // Quad of a code point at the pen, and the pen's advance; unknown code points draw as '?'.
    float glyph(std::uint32_t codepoint, float penX, GlyphQuad* quad) const;
    float advance(std::uint32_t codepoint) const;

private:
    struct Packed {
        unsigned short x0, y0, x1, y1;
        float xoff, yoff, xadvance, xoff2, yoff2;
    };
    const Packed* find(std::uint32_t cp) const;
    std::vector<Packed> chars_;  // 32..255
    unsigned texture_ = 0;
    int size_ = 0;
    float pixelHeight_ = 0, ascent_ = 0, lineHeight_ = 0;
};

// Code points of a UTF-8 string; malformed bytes come out as U+FFFD.
std::vector<std::uint32_t> decodeUtf8(std::string_view text);

}  // namespace rb
