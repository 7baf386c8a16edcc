#include "platform/core/Format.h"

#include <cmath>
#include <cstdio>

namespace rb {
namespace {

std::string general(double v, int digits) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    // %G: shortest of fixed and exponent forms, trailing zeros dropped; exponent at least two digits.
    // The C locale is never changed by the game, so the decimal mark is always ".".
    std::snprintf(buf, sizeof buf, "%.*G", digits, v);
    std::string s(buf);
    if (s == "-0") s = "0";
    return s;
}

}  // namespace

std::string formatFloat(float value) { return general(static_cast<double>(value), 7); }

}  // namespace rb
