#pragma once
// Query strings as the game writes them: key=value pairs joined by "&", values escaped with
// "+" for a space and "%hh" for a byte (the game writes lower-case hex; upper case is accepted).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rbserver {

struct QueryParam {
    std::string key;
    std::string value;
};

// Decodes one escaped key or value; nullopt when a "%" is not followed by two hex digits.
std::optional<std::string> decodeQueryComponent(std::string_view raw);

// Splits and decodes a whole query (the text after "?"); nullopt on a malformed escape.
// An empty query gives no pairs; a pair without "=" has an empty value.
std::optional<std::vector<QueryParam>> parseQuery(std::string_view query);

}  // namespace rbserver
