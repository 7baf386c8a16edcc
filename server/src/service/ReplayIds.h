#pragma once
// The ids under which replays are stored and shared (/r/ID): random, drawn from the kernel's
// generator, kReplayIdLength letters and digits (about 119 bits), so that nobody can guess one that was
// not shared with them.
#include <cstddef>
#include <string>
#include <string_view>

namespace rbserver {

inline constexpr std::size_t kReplayIdLength = 20;
// What a request may name: letters and digits, at least 16 and at most 64 of them (ids of other
// lengths stay readable should the length ever change).
inline constexpr std::size_t kMinReplayIdLength = 16;
inline constexpr std::size_t kMaxReplayIdLength = 64;

// A fresh id; throws std::runtime_error when the kernel gives no random bytes.
std::string newReplayId();
bool isReplayId(std::string_view text);

}  // namespace rbserver
