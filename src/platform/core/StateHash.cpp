/*
 * Folds simulation values one 32-bit word at a time into a running hash; wider integers and floats
 * are reduced to such words first, so the order of the calls changes the result.
 */
#include "platform/core/StateHash.h"

#include <cstring>

namespace rb {
namespace {
constexpr std::uint64_t kPrime = 1099511628211ull;
}

void StateHash::add(std::uint32_t v) {
    hash_ ^= v;
    hash_ *= kPrime;
}

void StateHash::add(std::uint64_t v) {
    add(static_cast<std::uint32_t>(v));
    add(static_cast<std::uint32_t>(v >> 32));
}

void StateHash::add(float v) {
    std::uint32_t bits = 0;  // memcpy: the browser's library has no std::bit_cast yet
    std::memcpy(&bits, &v, sizeof bits);
    add(bits);
}

// Fills from the right, so leading zeros stay: 0x1F gives fourteen zeros, then "1f".
std::string StateHash::hex(std::uint64_t v) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string s(16, '0');
    for (int i = 15; i >= 0; --i, v >>= 4) s[static_cast<std::size_t>(i)] = kDigits[v & 0xF];
    return s;
}

}  // namespace rb
