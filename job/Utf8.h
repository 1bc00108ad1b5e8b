#pragma once

// UTF-8 as layer names and reports need it: strict decoding (no overlong
// form, no surrogate, nothing past U+10FFFF), so that a byte of another
// encoding is never taken for part of a character, and encoding.
#include <cstddef>
#include <string>
#include <string_view>

// The length in bytes of the well-formed character at s[i] (i < s.size()),
// its code point in cp; 0 when none begins there (cp then undefined).
std::size_t Utf8CharAt(std::string_view s, std::size_t i, char32_t& cp);

// Appends code point cp (at most U+10FFFF) as UTF-8.
void AppendUtf8(std::string& out, char32_t cp);
