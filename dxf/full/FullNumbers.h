#pragma once

// Value lines of the full reader's drawings: "[-]ddd[.ddd]" nearly always,
// and most of them whole numbers written with a fraction of zeros ("4410.0").
// Those are read here without a division; every other form goes to
// ReadRealValue, which gives strtod's value.
#include <cstddef>
#include <cstdint>

#include "dxf/PlainNumber.h"

namespace dxf_full {

// At least kPlainRealReach bytes readable at p, as for ReadPlainReal. The
// whole part w (1 to 7 digits) and the fraction f (0 to 7 digits, k of
// them) make m = w * 10^k + f below 2^53; strtod rounds m / 10^k once. When
// f is 0 that quotient is w itself, an exact double: w is the value, no
// rounding involved. Otherwise the one correctly rounded division of two
// exact doubles gives strtod's value as well.
[[gnu::always_inline]] inline bool ReadShortReal(const char* p, double& value)
{
    static constexpr std::uint64_t kTens[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
    static constexpr double kTensReal[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
    const bool negative = *p == '-';
    p += negative ? 1 : 0;
    std::uint64_t whole = 0;
    const int wholeDigits = LeadingDigits(p, whole);
    if (wholeDigits == 0 || wholeDigits == 8)
        return false;
    p += wholeDigits;
    double v = static_cast<double>(whole);
    if (*p == '.') {
        std::uint64_t fraction = 0;
        const int places = LeadingDigits(p + 1, fraction);
        if (places == 8)
            return false;
        p += 1 + places;
        if (fraction != 0)
            v = static_cast<double>(whole * kTens[places] + fraction) / kTensReal[places];
    }
    if (*p != '\n' && *p != '\r')
        return false;
    value = negative ? -v : v;
    return true;
}

// Every form ReadShortReal leaves, out of the line of the quick one.
[[gnu::noinline]] inline bool ReadOtherReal(const char* line, std::size_t length, const char* readableEnd,
                                            double& value)
{
    return ReadRealValue(line, length, readableEnd, value);
}

// What ReadFullReal leaves to a call: every form but "[-]d.0".
[[gnu::noinline]] inline bool ReadRealNotWhole(const char* line, std::size_t length, const char* readableEnd,
                                               double& value)
{
    if (static_cast<std::size_t>(readableEnd - line) < kPlainRealReach)
        return ReadOtherReal(line, length, readableEnd, value);
    if (ReadShortReal(line, value))
        return true;
    return ReadOtherReal(line, length, readableEnd, value);
}

// A value line [line, line + length) whose buffer is readable up to
// readableEnd.
[[gnu::always_inline]] inline bool ReadFullReal(const char* line, std::size_t length, const char* readableEnd,
                                                double& value)
{
    // "[-]d.0" to seven digits, the most common form by far: its length is
    // known, so its digits are read at once, not counted first; read where
    // it is used, without a call.
    if (static_cast<std::size_t>(readableEnd - line) >= kPlainRealReach && length >= 3 && line[length - 2] == '.' &&
        line[length - 1] == '0') {
        const bool negative = line[0] == '-';
        double whole = 0.0;
        if (ReadPlainDigits(line + (negative ? 1 : 0), line + length - 2, whole)) {
            value = negative ? -whole : whole;
            return true;
        }
    }
    return ReadRealNotWhole(line, length, readableEnd, value);
}

}  // namespace dxf_full
