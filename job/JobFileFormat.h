#pragma once

#include <cstddef>
#include <string>

// Number texts of the job file. The machine was fed by a C library that
// prints "%-4.3g" with at least three exponent digits and rounds half away
// from zero on a 17-digit decimal image of the value; these functions give
// exactly those texts on every platform, independent of the locale.

// Every line of the job file ends in CR LF, written out explicitly.
inline constexpr const char* kJobLineEnd = "\r\n";

// Significant digits of the positions, pitches and sizes: the machine's own
// three, or more for machines whose software reads more.
inline constexpr int kJobDigitsDefault = 3;
inline constexpr int kJobDigitsMin = 3;
inline constexpr int kJobDigitsMax = 9;

// "%-4.3g": three significant digits, fixed notation for decimal exponents
// -4..2 of the rounded value, otherwise d.dde+XXX; trailing zeros and a
// trailing point dropped; blank-padded on the right to four characters.
// Not-a-number values give "nan " (any sign), infinities "inf " and "-inf".
std::string FormatJobNumber(double value);

// "%-4.Ng" for N = digits: the same rules with N significant digits (fixed
// notation for exponents -4..N-1, rounded half away from zero on the same
// 17-digit image, still padded to four characters), so a value that three
// digits hold exactly is written the same at every N. digits outside
// kJobDigitsMin..kJobDigitsMax is taken as the nearest of the two.
std::string FormatJobNumber(double value, int digits);

// "%d".
std::string FormatJobInt(int value);

// The same texts written at out, without a NUL, for writers that build a
// whole record in one buffer; each returns the length. out must have room
// for kJobNumberRoom (kJobIntRoom) characters.
// The longest number is "-1.23456789e-308" (nine digits).
inline constexpr std::size_t kJobNumberRoom = 16;
inline constexpr std::size_t kJobIntRoom = 12;     // "-2147483648"
std::size_t FormatJobNumberTo(double value, char* out);
std::size_t FormatJobNumberTo(double value, int digits, char* out);
std::size_t FormatJobIntTo(int value, char* out);
