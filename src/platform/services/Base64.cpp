/*
 * Turns bytes into padded base64 text and back, three bytes to four letters. Each group is
 * gathered in the low 24 bits of an integer, first byte or letter highest, and cut from there into
 * the other unit.
 */
#include "platform/services/Base64.h"

#include <array>
#include <cstdint>

namespace rb {
namespace {

constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kNotALetter = -1;

// Holds kNotALetter for '=' as well, so padding out of place fails the same check as a wrong
// letter.
constexpr std::array<int, 256> kValues = [] {
    std::array<int, 256> v{};
    v.fill(kNotALetter);
    for (std::size_t i = 0; i < kLetters.size(); ++i) v[static_cast<unsigned char>(kLetters[i])] = static_cast<int>(i);
    return v;
}();

}  // namespace

std::string base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 3; ++k)
            group = group << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        // n bytes fill n + 1 letters: the single byte "M" (0x4D) gives the values 19 and 16, so
        // "TQ==".
        for (std::size_t k = 0; k < 4; ++k)
            out += k <= n ? kLetters[(group >> (18 - 6 * k)) & 0x3F] : '=';
    }
    return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        std::uint32_t group = 0;
        std::size_t padding = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            // Only the last two places of the whole text may be padding; the shift keeps the
            // letters before it in their bit positions.
            if (c == '=' && last && k >= 2) {
                ++padding;
                group <<= 6;
                continue;
            }
            const int v = kValues[static_cast<unsigned char>(c)];
            if (v == kNotALetter || padding > 0) return std::nullopt;  // a letter after padding
            group = group << 6 | static_cast<std::uint32_t>(v);
        }
        for (std::size_t k = 0; k < 3 - padding; ++k) out += static_cast<char>((group >> (16 - 8 * k)) & 0xFF);
    }
    return out;
}

}  // namespace rb
