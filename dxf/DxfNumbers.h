#pragma once

#include <cstdint>

// Number conversion of one drawing line [first, last), exactly as the C
// library does it in the "C" locale whatever the user's locale: leading
// white space skipped, an optional sign, trailing characters ignored. Each
// returns false when no number was found.

// strtoul in base 10 with a 32-bit unsigned long, then taken as signed: a
// magnitude above 4294967295 gives 4294967295 (so -1), "-1" gives -1.
bool ParseGroupCode(const char* first, const char* last, std::int32_t& code);

// strtod: decimal, hexadecimal, inf and nan forms; out of range as strtod
// gives it (+-HUGE_VAL, or its underflow result).
bool ParseReal(const char* first, const char* last, double& value);

// strtol in base 10 with a 32-bit long: clamped to INT32_MIN..INT32_MAX.
bool ParseInteger(const char* first, const char* last, std::int32_t& value);
