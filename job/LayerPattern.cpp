#include "job/LayerPattern.h"

#include <cstddef>
#include <string>
#include <utility>

#include "job/Utf8.h"

namespace {

// A byte outside valid UTF-8 stands for itself, in a range no character
// decodes to (the low surrogates), so it equals only the same byte.
constexpr char32_t kStrayByte = 0xDC00;

// The character at s[i] and its length in bytes, or one stray byte.
char32_t Decode(std::string_view s, std::size_t i, std::size_t& len)
{
    char32_t cp = 0;
    len = Utf8CharAt(s, i, cp);
    if (len != 0)
        return cp;
    len = 1;
    return kStrayByte + static_cast<unsigned char>(s[i]);
}

// Greek letters whose small letter is not at a fixed distance (final sigma
// and the symbol forms included).
constexpr std::pair<char32_t, char32_t> kGreekOdd[] = {
    {0x376, 0x377}, {0x37F, 0x3F3}, {0x386, 0x3AC}, {0x388, 0x3AD}, {0x389, 0x3AE}, {0x38A, 0x3AF}, {0x38C, 0x3CC},
    {0x38E, 0x3CD}, {0x38F, 0x3CE}, {0x3C2, 0x3C3}, {0x3CF, 0x3D7}, {0x3D0, 0x3B2}, {0x3D1, 0x3B8}, {0x3D5, 0x3C6},
    {0x3D6, 0x3C0}, {0x3F0, 0x3BA}, {0x3F1, 0x3C1}, {0x3F4, 0x3B8}, {0x3F5, 0x3B5}, {0x3F7, 0x3F8}, {0x3F9, 0x3F2},
    {0x3FA, 0x3FB}, {0x3FD, 0x37B}, {0x3FE, 0x37C}, {0x3FF, 0x37D},
};

// Simple case folding (to the small letter) of the scripts layer names are
// written in: ASCII, Latin-1 Supplement, Latin Extended-A, Greek and Coptic,
// Cyrillic with its supplement. Fixed, so no locale changes an answer.
char32_t Fold(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
    if (c < 0x100) {
        if (c == 0xB5)  // micro sign: Greek mu
            return 0x3BC;
        return (c >= 0xC0 && c <= 0xDE && c != 0xD7) ? c + 0x20 : c;
    }
    if (c < 0x180) {
        // Pairs, the capital first: 0100..012F, 0132..0137, 014A..0177 even;
        // 0139..0148, 0179..017E odd. 0130 (dotted I) and 0131 have no simple fold.
        if ((c <= 0x12F || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) && c % 2 == 0)
            return c + 1;
        if (((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) && c % 2 == 1)
            return c + 1;
        if (c == 0x178)  // Y with diaeresis
            return 0xFF;
        if (c == 0x17F)  // long s
            return 's';
        return c;
    }
    if (c == 0x1E9E)  // capital sharp s
        return 0xDF;
    if (c == 0x345)  // combining ypogegrammeni: Greek iota
        return 0x3B9;
    if (c >= 0x370 && c < 0x400) {
        if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
            return c + 0x20;
        for (const auto& [capital, small] : kGreekOdd) {
            if (c == capital)
                return small;
        }
        if (((c >= 0x370 && c <= 0x373) || (c >= 0x3D8 && c <= 0x3EF)) && c % 2 == 0)
            return c + 1;
        return c;
    }
    if (c >= 0x400 && c < 0x530) {
        if (c < 0x410)
            return c + 0x50;
        if (c < 0x430)
            return c + 0x20;
        if (c == 0x4C0)
            return 0x4CF;
        if (((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || c >= 0x4D0) && c % 2 == 0)
            return c + 1;
        if (c >= 0x4C1 && c <= 0x4CE && c % 2 == 1)
            return c + 1;
        return c;
    }
    return c;
}

// The folded characters of s.
std::u32string Characters(std::string_view s)
{
    std::u32string out;
    out.reserve(s.size());
    std::size_t len = 0;
    for (std::size_t i = 0; i < s.size(); i += len)
        out += Fold(Decode(s, i, len));
    return out;
}

// The length of the pattern element at p (1 for a plain character or a
// wildcard, the whole set for [...]), and whether it accepts c.
std::size_t Element(const std::u32string& pat, std::size_t p, char32_t c, bool& accepts)
{
    if (pat[p] == U'?') {
        accepts = true;
        return 1;
    }
    if (pat[p] == U'[') {
        std::size_t q = p + 1;
        bool negate = false;
        if (q < pat.size() && (pat[q] == U'!' || pat[q] == U'^')) {
            negate = true;
            ++q;
        }
        bool in = false;
        bool first = true;
        // A ']' right after the opening (or its negation) belongs to the set.
        while (q < pat.size() && (pat[q] != U']' || first)) {
            first = false;
            const char32_t lo = pat[q];
            if (q + 2 < pat.size() && pat[q + 1] == U'-' && pat[q + 2] != U']') {
                if (lo <= c && c <= pat[q + 2])
                    in = true;
                q += 3;
            } else {
                if (lo == c)
                    in = true;
                ++q;
            }
        }
        if (q < pat.size()) {
            accepts = in != negate;
            return q + 1 - p;
        }
        // No closing bracket: the '[' stands for itself.
    }
    accepts = pat[p] == c;
    return 1;
}

}  // namespace

bool LayerMatches(std::string_view pattern, std::string_view layerName)
{
    const std::u32string pat = Characters(pattern);
    const std::u32string name = Characters(layerName);
    // Two pointers with the last '*' remembered: a later mismatch retries that
    // star one character further, which is enough for a pattern whose other
    // elements each take exactly one character, in O(|pattern| * |name|).
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starP = std::u32string::npos;
    std::size_t starN = 0;
    while (n < name.size()) {
        if (p < pat.size() && pat[p] == U'*') {
            starP = ++p;
            starN = n;
            continue;
        }
        if (p < pat.size()) {
            bool accepts = false;
            const std::size_t len = Element(pat, p, name[n], accepts);
            if (accepts) {
                p += len;
                ++n;
                continue;
            }
        }
        if (starP == std::u32string::npos)
            return false;
        p = starP;
        n = ++starN;
    }
    while (p < pat.size() && pat[p] == U'*')
        ++p;
    return p == pat.size();
}
