#include "platform/render/FontAtlas.h"

#include <cmath>

#include <epoxy/gl.h>
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

namespace rb {
namespace {

constexpr int kFirstChar = 32, kCharCount = 224;  // space .. U+00FF
constexpr std::uint32_t kReplacement = 0xFFFD;

int atlasSizeFor(float px) { return px <= 28 ? 512 : px <= 72 ? 1024 : 2048; }

}  // namespace

FontAtlas::FontAtlas(const std::vector<unsigned char>& file, float pixelHeight) : pixelHeight_(pixelHeight) {
    stbtt_fontinfo info;
    if (file.empty() || !stbtt_InitFont(&info, file.data(), stbtt_GetFontOffsetForIndex(file.data(), 0))) return;
    size_ = atlasSizeFor(pixelHeight);
    std::vector<unsigned char> bitmap(static_cast<std::size_t>(size_) * size_);
    std::vector<stbtt_packedchar> packed(kCharCount);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, bitmap.data(), size_, size_, 0, 1, nullptr)) return;
    const unsigned int oversample = pixelHeight < 40 ? 2 : 1;  // crisper small text
    stbtt_PackSetOversampling(&pc, oversample, oversample);
    stbtt_PackFontRange(&pc, file.data(), 0, pixelHeight, kFirstChar, kCharCount, packed.data());
    stbtt_PackEnd(&pc);
    for (const auto& p : packed) chars_.push_back({p.x0, p.y0, p.x1, p.y1, p.xoff, p.yoff, p.xadvance, p.xoff2, p.yoff2});
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
    ascent_ = static_cast<float>(ascent) * scale;
    lineHeight_ = static_cast<float>(ascent - descent + gap) * scale;

    // Atlases are baked in the middle of an interface batch: leave the batch's texture bound.
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size_, size_, 0, GL_RED, GL_UNSIGNED_BYTE, bitmap.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
}

FontAtlas::~FontAtlas() {
    if (texture_) glDeleteTextures(1, &texture_);
}

const FontAtlas::Packed* FontAtlas::find(std::uint32_t cp) const {
    if (cp >= static_cast<std::uint32_t>(kFirstChar) && cp < static_cast<std::uint32_t>(kFirstChar + kCharCount) &&
        !chars_.empty())
        return &chars_[cp - kFirstChar];
    return chars_.empty() ? nullptr : &chars_['?' - kFirstChar];
}

float FontAtlas::advance(std::uint32_t cp) const {
    const Packed* p = find(cp);
    return p ? p->xadvance : 0;
}

float FontAtlas::glyph(std::uint32_t cp, float penX, GlyphQuad* q) const {
    const Packed* p = find(cp);
    if (!p) return 0;
    const float inv = 1.0f / static_cast<float>(size_);
    q->min = {penX + p->xoff, p->yoff};
    q->max = {penX + p->xoff2, p->yoff2};
    q->uvMin = {p->x0 * inv, p->y0 * inv};
    q->uvMax = {p->x1 * inv, p->y1 * inv};
    return p->xadvance;
}

std::vector<std::uint32_t> decodeUtf8(std::string_view s) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        std::uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool good = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc & 0xC0) != 0x80) good = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(good ? cp : kReplacement);
        i += good ? static_cast<std::size_t>(extra) + 1 : 1;
    }
    return out;
}

}  // namespace rb
