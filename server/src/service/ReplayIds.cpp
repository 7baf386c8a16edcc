/*
 * Makes replay ids from kernel random bytes and checks whether a text has the form of one.
 * newReplayId maps bytes to the alphabet and draws more until the id is full; isReplayId looks at
 * length and characters alone, not at whether such a replay exists.
 */
#include "service/ReplayIds.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <stdexcept>

namespace rbserver {
namespace {

constexpr std::string_view kAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// Bytes at or above this would favour the alphabet's first letters: they are drawn again.
constexpr unsigned kFairBytes = 256 / kAlphabet.size() * kAlphabet.size();

bool isIdChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::string newReplayId() {
    std::string id;
    id.reserve(kReplayIdLength);
    // Twice the bytes needed, so that one draw nearly always suffices despite the discarded ones.
    std::array<unsigned char, 2 * kReplayIdLength> bytes{};
    while (id.size() < kReplayIdLength) {
        const ssize_t got = ::getrandom(bytes.data(), bytes.size(), 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) throw std::runtime_error("no random bytes for a replay id");
        // kFairBytes is 4 * 62 = 248: byte 247 gives 'z', while 248 would give '0' a fifth chance.
        for (ssize_t i = 0; i < got && id.size() < kReplayIdLength; ++i)
            if (bytes[static_cast<std::size_t>(i)] < kFairBytes) id += kAlphabet[bytes[static_cast<std::size_t>(i)] % kAlphabet.size()];
    }
    return id;
}

bool isReplayId(std::string_view text) {
    if (text.size() < kMinReplayIdLength || text.size() > kMaxReplayIdLength) return false;
    for (const char c : text)
        if (!isIdChar(c)) return false;
    return true;
}

}  // namespace rbserver
