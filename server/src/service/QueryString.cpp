/*
 * Turns a query string into decoded key and value pairs, in their original order and with
 * duplicates kept. Pairs are split at & and = before decoding, so an escaped %26 or %3D stays
 * inside its key or value. One malformed escape rejects the whole query.
 */
#include "service/QueryString.h"

namespace rbserver {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> decodeQueryComponent(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
            // Both digits must exist: "%4" stops here (0 + 2 >= 2), while "%41" goes on to 4 * 16
            // + 1 = 65, 'A'.
            if (i + 2 >= raw.size()) return std::nullopt;
            const int hi = hexDigit(raw[i + 1]);
            const int lo = hexDigit(raw[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::optional<std::vector<QueryParam>> parseQuery(std::string_view query) {
    std::vector<QueryParam> params;
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (pair.empty()) continue;
        // Only the first = splits: "a=b=c" gives "a" and "b=c", and a bare "a" gets an empty
        // value.
        const std::size_t eq = pair.find('=');
        auto key = decodeQueryComponent(pair.substr(0, eq));
        auto value = decodeQueryComponent(eq == std::string_view::npos ? std::string_view{}
                                                                        : pair.substr(eq + 1));
        if (!key || !value) return std::nullopt;
        params.push_back({std::move(*key), std::move(*value)});
    }
    return params;
}

}  // namespace rbserver
