#pragma once
// Pieces of HTTP header values that several replies read: list items without their optional
// whitespace, and an If-None-Match list held against an entity tag.
#include <string_view>

namespace rbserver {

// `s` without the spaces and tabs (HTTP's optional whitespace) at its ends.
std::string_view trimmed(std::string_view s);

// If-None-Match: "*" or a list of tags, weak ones (W/"...") compared by their value.
bool etagMatches(std::string_view ifNoneMatch, std::string_view etag);

}  // namespace rbserver
