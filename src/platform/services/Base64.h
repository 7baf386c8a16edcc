#pragma once
// Bytes as text for the JSON files the game keeps (a kept report's body): standard base64 with
// padding.
#include <optional>
#include <string>
#include <string_view>

namespace rb {

std::string base64Encode(std::string_view bytes);
// The bytes of `text`; nullopt when it is not base64 (a wrong letter, a wrong length).
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace rb
