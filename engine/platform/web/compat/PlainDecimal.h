#pragma once
// A quick exact reading of the plain decimals that content files hold ("12", "-0.86", ".5"),
// for the web's from_chars (compat/charconv), which otherwise copies the text and calls
// strtod: most of the time the browser spent reading the level catalogue. Apart from that
// header so the desktop tests can hold it to the real from_chars.

#include <cstdint>

namespace zezod_compat {

// Reads [first, last) when it starts with a plain decimal: an optional '-', digits with at
// most one point (a digit after it), at most 15 digits in all, and no exponent. Such a mantissa
// and its power of ten are both exact doubles, so their quotient is the correctly rounded
// value, as strtod reads it. Returns the end of the number, or nullptr for any other text
// (value untouched), which the caller reads the long way.
inline const char* ReadPlainDecimal(const char* first, const char* last, double& value)
{
    const char* at = first != last && *first == '-' ? first + 1 : first;
    std::uint64_t mantissa = 0;
    int digits = 0;
    int decimals = 0;
    for (; at != last && *at >= '0' && *at <= '9'; ++at, ++digits) {
        mantissa = mantissa * 10 + static_cast<unsigned>(*at - '0');
    }
    if (at != last && *at == '.') {
        ++at;
        for (; at != last && *at >= '0' && *at <= '9'; ++at, ++digits, ++decimals) {
            mantissa = mantissa * 10 + static_cast<unsigned>(*at - '0');
        }
        if (decimals == 0) {
            return nullptr;
        }
    }
    if (digits == 0 || digits > 15 || (at != last && (*at == 'e' || *at == 'E'))) {
        return nullptr;
    }
    constexpr double POWERS[]
        = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15 };
    const double magnitude = static_cast<double>(mantissa) / POWERS[decimals];
    value = *first == '-' ? -magnitude : magnitude;
    return at;
}

} // namespace zezod_compat
