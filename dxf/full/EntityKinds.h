#pragma once

// Entity kind names as the file writes them (compared exactly, upper case).
#include <cstdint>
#include <string_view>

namespace dxf_full {

enum class Kind : std::uint8_t {
    Line,
    Arc,
    Circle,
    Text,
    LwPolyline,
    Polyline,
    Insert,  // INSERT, and MINSERT as some writers name it
    Other,   // counted by name, skipped
};

inline Kind KindOfName(std::string_view name)
{
    switch (name.size()) {
    case 3:
        if (name == "ARC")
            return Kind::Arc;
        break;
    case 4:
        if (name == "LINE")
            return Kind::Line;
        if (name == "TEXT")
            return Kind::Text;
        break;
    case 6:
        if (name == "CIRCLE")
            return Kind::Circle;
        if (name == "INSERT")
            return Kind::Insert;
        break;
    case 7:
        if (name == "MINSERT")
            return Kind::Insert;
        break;
    case 8:
        if (name == "POLYLINE")
            return Kind::Polyline;
        break;
    case 10:
        if (name == "LWPOLYLINE")
            return Kind::LwPolyline;
        break;
    default:
        break;
    }
    return Kind::Other;
}

// Trailing blanks some writers leave after a structure word.
inline std::string_view TrimEnd(std::string_view s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Block names compare without regard to case, as CAD programs treat them.
inline bool StartsWithNoCase(std::string_view s, std::string_view prefix)
{
    if (s.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char a = s[i], b = prefix[i];
        if (a >= 'a' && a <= 'z')
            a = static_cast<char>(a - 'a' + 'A');
        if (b >= 'a' && b <= 'z')
            b = static_cast<char>(b - 'a' + 'A');
        if (a != b)
            return false;
    }
    return true;
}

inline bool EqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && StartsWithNoCase(a, b);
}

}  // namespace dxf_full
