#include "platform/core/StateHash.h"

#include <cstring>

namespace rb {
namespace {
constexpr std::uint64_t kPrime = 1099511628211ull;
}

void StateHash::addByte(std::uint8_t b) {
    hash_ ^= b;
    hash_ *= kPrime;
}

void StateHash::add(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) addByte(static_cast<std::uint8_t>(v >> (8 * i)));
}

void StateHash::add(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) addByte(static_cast<std::uint8_t>(v >> (8 * i)));
}

void StateHash::add(float v) {
    std::uint32_t bits = 0;  // memcpy: the browser's library has no std::bit_cast yet
    std::memcpy(&bits, &v, sizeof bits);
    add(bits);
}

std::string StateHash::hex(std::uint64_t v) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string s(16, '0');
    for (int i = 15; i >= 0; --i, v >>= 4) s[static_cast<std::size_t>(i)] = kDigits[v & 0xF];
    return s;
}

}  // namespace rb
