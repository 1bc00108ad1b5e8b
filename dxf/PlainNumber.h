#pragma once

// The value lines of real drawings are nearly all "[-]ddd[.ddd]" and a line
// end. These are read here eight digits at a time from the reader's buffer;
// whatever else a line holds is left to ParseReal. Both give strtod's value:
// the digits as an integer m of at most 14 digits (below 2^53) and 10^k for
// k of at most 7 are exact doubles, so m / 10^k is one correctly rounded
// division of exact values.
#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstring>

#include "dxf/DxfNumbers.h"

static_assert(FLT_EVAL_METHOD == 0, "the division must round to double, not to a wider type");

// How many digits (0..8) begin the eight bytes at p, and their value.
inline int LeadingDigits(const char* p, std::uint64_t& value)
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if constexpr (std::endian::native != std::endian::little) {
        int n = 0;
        value = 0;
        for (; n < 8 && p[n] >= '0' && p[n] <= '9'; ++n)
            value = value * 10 + static_cast<std::uint64_t>(p[n] - '0');
        return n;
    } else {
        // Digits become 0..9; a byte is a digit exactly when it is below 10
        // then, which adding 0x76 to its low seven bits shows in its top bit.
        const std::uint64_t x = word ^ 0x3030303030303030u;
        const std::uint64_t other = (((x & 0x7F7F7F7F7F7F7F7Fu) + 0x7676767676767676u) | x) & 0x8080808080808080u;
        const int n = other == 0 ? 8 : std::countr_zero(other) / 8;
        if (n == 0) {
            value = 0;
            return 0;
        }
        // The n digits to the top bytes, then pairs, fours and eights combined.
        std::uint64_t d = x << (8 * (8 - n));
        d = (d * 10 + (d >> 8)) & 0x00FF00FF00FF00FFu;
        d = (d * 100 + (d >> 16)) & 0x0000FFFF0000FFFFu;
        d = (d * 10000 + (d >> 32)) & 0xFFFFFFFFu;
        value = d;
        return n;
    }
}

// At least kPlainRealReach bytes must be readable at p.
inline constexpr std::size_t kPlainRealReach = 32;

// The plain form at p: where the number ends (the first byte of its line
// end), or null when the line is of another form (value untouched).
inline const char* ScanPlainReal(const char* p, double& value)
{
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    const bool negative = *p == '-';
    p += negative ? 1 : 0;
    std::uint64_t m = 0;
    const int whole = LeadingDigits(p, m);
    if (whole == 0 || whole == 8)
        return nullptr;
    p += whole;
    int places = 0;
    if (*p == '.') {
        std::uint64_t fraction = 0;
        places = LeadingDigits(p + 1, fraction);
        if (places == 8)
            return nullptr;
        m = m * static_cast<std::uint64_t>(kPowersOfTen[places]) + fraction;
        p += 1 + places;
    }
    if (*p != '\n' && *p != '\r')
        return nullptr;
    const double v = places == 0 ? static_cast<double>(m) : static_cast<double>(m) / kPowersOfTen[places];
    value = negative ? -v : v;
    return p;
}

// The same as a yes or no.
inline bool ReadPlainReal(const char* p, double& value)
{
    return ScanPlainReal(p, value) != nullptr;
}

// A value line [line, line + length) whose buffer is readable up to
// readableEnd: the plain form read here where its reach is readable, every
// other form by ParseReal.
inline bool ReadRealValue(const char* line, std::size_t length, const char* readableEnd, double& value)
{
    if (static_cast<std::size_t>(readableEnd - line) >= kPlainRealReach && ReadPlainReal(line, value))
        return true;
    return ParseReal(line, line + length, value);
}

// A value line [p, end) of digits alone, one to seven of them, as
// ScanPlainReal reads it (the end known, so no search for it); false for any
// other line, value untouched. At least eight bytes must be readable at p.
inline bool ReadPlainDigits(const char* p, const char* end, double& value)
{
    const std::ptrdiff_t n = end - p;
    if constexpr (std::endian::native != std::endian::little) {
        return false;
    } else {
        if (n < 1 || n > 7)
            return false;
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        const std::uint64_t x = word ^ 0x3030303030303030u;
        const std::uint64_t kept = ~std::uint64_t{0} >> (8 * (8 - n));
        const std::uint64_t other = (((x & 0x7F7F7F7F7F7F7F7Fu) + 0x7676767676767676u) | x) & 0x8080808080808080u;
        if ((other & kept) != 0)
            return false;
        std::uint64_t d = x << (8 * (8 - n));
        d = (d * 10 + (d >> 8)) & 0x00FF00FF00FF00FFu;
        d = (d * 100 + (d >> 16)) & 0x0000FFFF0000FFFFu;
        d = (d * 10000 + (d >> 32)) & 0xFFFFFFFFu;
        value = static_cast<double>(d);
        return true;
    }
}
