#include "cli/Json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

std::string JsonString(const std::string& text)
{
    std::string json = "\"";
    for (const char ch : text) {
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
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                json += escaped;
            } else if (c >= 0x80) {
                // Drawing text is 8-bit and of no known code page: bytes above
                // 127 stand for themselves (Latin-1), so the object stays UTF-8.
                json += "\\u00";
                const char* hex = "0123456789abcdef";
                json += hex[c >> 4];
                json += hex[c & 15];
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
