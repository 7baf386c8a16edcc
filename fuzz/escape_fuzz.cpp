// Fuzzes the query-value escaper: the output must use only unreserved bytes, "+" and "%xx", and
// decode back to the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/WebServiceProtocol.h"

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;  // upper case or anything else is wrong
}

bool unreserved(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("-._~*()").find(c) != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string out = rbdata::escapeValue(input);
    std::string decoded;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        if (c == '+') {
            decoded += ' ';
        } else if (c == '%') {
            if (i + 2 >= out.size()) std::abort();  // a cut-off escape
            const int hi = hexValue(out[i + 1]), lo = hexValue(out[i + 2]);
            if (hi < 0 || lo < 0) std::abort();
            const auto byte = static_cast<unsigned char>(hi * 16 + lo);
            if (byte != ' ' && unreserved(static_cast<char>(byte))) std::abort();  // escaped needlessly
            decoded += static_cast<char>(byte);
            i += 2;
        } else if (unreserved(c)) {
            decoded += c;
        } else {
            std::abort();
        }
    }
    if (decoded != input) std::abort();
    return 0;
}
