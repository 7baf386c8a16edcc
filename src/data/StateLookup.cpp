#include "data/StateLookup.h"

#include <array>
#include <cctype>
#include <utility>

#include "data/StateNames.h"

namespace rbdata {
namespace {

// Proper names of the states whose key is spelt otherwise, to their key.
constexpr std::array<std::pair<std::string_view, std::string_view>, 1> kProperNames = {{
    {"NEW HAMPSHIRE", "NEW-HAMPAHIRE"},
}};

// Upper case, words separated by one space, no space at either end.
std::string folded(std::string_view s) {
    std::string out;
    bool gap = false;
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == ' ' || c == '-' || c == '_' || c == '\t') {
            gap = !out.empty();
            continue;
        }
        if (gap) out += ' ';
        gap = false;
        out += static_cast<char>(std::toupper(c));
    }
    return out;
}

}  // namespace

std::string stateKeyFor(std::string_view written) {
    const std::string wanted = folded(written);
    if (wanted.empty()) return {};
    for (const std::string_view key : kStateNames)
        if (folded(key) == wanted) return std::string(key);
    for (const auto& [proper, key] : kProperNames)
        if (proper == wanted) return std::string(key);
    return {};
}

}  // namespace rbdata
