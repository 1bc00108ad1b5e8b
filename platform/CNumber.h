#pragma once

// The C library's own reading of a number, as glibc does it on every
// system: decimal, hexadecimal, inf and nan forms, in the "C" locale
// whatever the user's. Same contract as std::strtod.
double StrtodInCLocale(const char* text, char** end);
