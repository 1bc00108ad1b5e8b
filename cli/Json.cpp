#include "cli/Json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// The code point of the well-formed UTF-8 sequence at text[i] (no overlong
// form, no surrogate, at most U+10FFFF) and its length; 0 when there is none.
std::size_t Utf8At(const std::string& text, std::size_t i, char32_t& cp)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length;
    char32_t least;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        least = 0x80;
        cp = lead & 0x1fu;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        least = 0x800;
        cp = lead & 0x0fu;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        least = 0x10000;
        cp = lead & 0x07u;
    } else {
        return 0;
    }
    if (text.size() - i < length)
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xc0u) != 0x80u)
            return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3fu);
    }
    if (cp < least || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
        return 0;
    return length;
}

void AppendEscape(std::string& json, unsigned unit)
{
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\u%04x", unit);
    json += escaped;
}

}  // namespace

std::string JsonString(const std::string& text)
{
    // ASCII out, whatever the console: everything else as \u escapes.
    std::string json = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            json += "\\\"";
            break;
        case '\\':
            json += "\\\\";
            break;
        case '\n':
            json += "\\n";
            break;
        case '\r':
            json += "\\r";
            break;
        case '\t':
            json += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7f) {
                AppendEscape(json, c);
            } else if (c >= 0x80) {
                // Paths and the text of current drawings are UTF-8; a byte
                // that begins no UTF-8 character (drawing text of an older
                // code page) stands for itself, as in Latin-1.
                char32_t cp = 0;
                const std::size_t length = Utf8At(text, i, cp);
                if (length == 0) {
                    AppendEscape(json, c);
                } else if (cp < 0x10000) {
                    AppendEscape(json, static_cast<unsigned>(cp));
                    i += length - 1;
                } else {
                    const char32_t v = cp - 0x10000;
                    AppendEscape(json, static_cast<unsigned>(0xd800 + (v >> 10)));
                    AppendEscape(json, static_cast<unsigned>(0xdc00 + (v & 0x3ff)));
                    i += length - 1;
                }
            } else {
                json += ch;
            }
        }
    }
    return json + "\"";
}

std::string JsonNumber(double value)
{
    if (!std::isfinite(value))
        return "null";
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}
