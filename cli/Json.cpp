#include "cli/Json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "job/Utf8.h"

namespace {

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
                const std::size_t length = Utf8CharAt(text, i, cp);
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
