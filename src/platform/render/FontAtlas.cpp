/*
 * Bakes the characters 32 to 255 of a font into one square single-channel texture and answers
 * lookups from a table kept beside it. The constructor guesses a side, lets the packer try it,
 * doubles the side when the glyphs do not fit, and uploads the result. An early return leaves the
 * texture zero and the table empty, and lookups then give no advance. decodeUtf8 turns text into
 * the code points those lookups take.
 */
#include "platform/render/FontAtlas.h"

#include <cmath>

#include <epoxy/gl.h>
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

namespace rb {
namespace {

constexpr int kFirstChar = 32, kCharCount = 224;  // space .. U+00FF
constexpr std::uint32_t kReplacement = 0xFFFD;

constexpr int kSmallestAtlas = 128, kLargestAtlas = 4096;  // texels a side
constexpr double kPackingSlack = 1.25;  // rows of a packed atlas leave gaps

// The smallest power-of-two side whose square can hold every glyph's box (measured, not drawn).
int atlasSideFor(const stbtt_fontinfo& info, float pixelHeight, unsigned int oversample) {
    const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight) * static_cast<float>(oversample);
    double area = 0;
    for (int cp = kFirstChar; cp < kFirstChar + kCharCount; ++cp) {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBox(&info, cp, scale, scale, &x0, &y0, &x1, &y1);
        // One texel for the padding between glyphs and a few for the smear of oversampling; an
        // empty box such as the space counts too, as 3 by 3 at oversampling 2.
        area += static_cast<double>(x1 - x0 + 1 + static_cast<int>(oversample)) * (y1 - y0 + 1 + static_cast<int>(oversample));
    }
    // An area of 20000 becomes 25000 with the slack, too much for 128 x 128 (16384), so the side
    // is 256.
    int side = kSmallestAtlas;
    while (side < kLargestAtlas && static_cast<double>(side) * side < area * kPackingSlack) side *= 2;
    return side;
}

}  // namespace

FontAtlas::FontAtlas(const std::vector<unsigned char>& file, float pixelHeight) : pixelHeight_(pixelHeight) {
    stbtt_fontinfo info;
    if (file.empty() || !stbtt_InitFont(&info, file.data(), stbtt_GetFontOffsetForIndex(file.data(), 0))) return;
    // The smallest square that holds every glyph: a software renderer keeps every texel in memory,
    // and one atlas is baked for each text size on screen.
    const unsigned int oversample = pixelHeight < 40 ? 2 : 1;  // crisper small text
    std::vector<unsigned char> bitmap;
    std::vector<stbtt_packedchar> packed(kCharCount);
    // The measured area is only an estimate, so the packer has the last word. size_ must end as
    // the side really packed, since glyph() divides by it.
    for (size_ = atlasSideFor(info, pixelHeight, oversample);; size_ *= 2) {
        bitmap.assign(static_cast<std::size_t>(size_) * size_, 0);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, bitmap.data(), size_, size_, 0, 1, nullptr)) return;
        stbtt_PackSetOversampling(&pc, oversample, oversample);
        const bool fits = stbtt_PackFontRange(&pc, file.data(), 0, pixelHeight, kFirstChar, kCharCount, packed.data()) != 0;
        stbtt_PackEnd(&pc);
        if (fits || size_ >= kLargestAtlas) break;
    }
    for (const auto& p : packed) chars_.push_back({p.x0, p.y0, p.x1, p.y1, p.xoff, p.yoff, p.xadvance, p.xoff2, p.yoff2});
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
    ascent_ = static_cast<float>(ascent) * scale;
    // Descent is negative in font units, so subtracting it adds: 1900, -500 and no gap make 2400
    // units.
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

// The quad is left untouched when nothing was baked. Heights are relative to the baseline, and
// texels are divided by the side: x0 = 64 in an atlas of 256 gives 0.25.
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
        // A sequence needs all its bytes inside the string; a lone 0xC3 at the end becomes one
        // U+FFFD.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // Drops the length marks of the lead byte: for C3 A9, 0xC3 & 0x1F is 3, and 3 * 64 + 0x29
        // gives U+00E9.
        std::uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool good = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc & 0xC0) != 0x80) good = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(good ? cp : kReplacement);
        // A broken sequence gives up one byte only, so C3 41 yields U+FFFD and then 'A' rather
        // than losing the 'A'.
        i += good ? static_cast<std::size_t>(extra) + 1 : 1;
    }
    return out;
}

}  // namespace rb
