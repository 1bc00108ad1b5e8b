#pragma once

#include <string>

// Number texts of the job file. The machine was fed by a C library that
// prints "%-4.3g" with at least three exponent digits and rounds half away
// from zero on a 17-digit decimal image of the value; these functions give
// exactly those texts on every platform, independent of the locale.

// Every line of the job file ends in CR LF, written out explicitly.
inline constexpr const char* kJobLineEnd = "\r\n";

// "%-4.3g": three significant digits, fixed notation for decimal exponents
// -4..2 of the rounded value, otherwise d.dde+XXX; trailing zeros and a
// trailing point dropped; blank-padded on the right to four characters.
// Not-a-number values give "nan " (any sign), infinities "inf " and "-inf".
std::string FormatJobNumber(double value);

// "%d".
std::string FormatJobInt(int value);
