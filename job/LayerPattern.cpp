#include "job/LayerPattern.h"

#include <cstddef>

namespace {

unsigned char Fold(char ch)
{
    const auto u = static_cast<unsigned char>(ch);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

// The length of the pattern element at p (1 for a plain character or a
// wildcard, the whole set for [...]), and whether it accepts ch.
std::size_t Element(std::string_view pat, std::size_t p, char ch, bool& accepts)
{
    const unsigned char c = Fold(ch);
    if (pat[p] == '?') {
        accepts = true;
        return 1;
    }
    if (pat[p] == '[') {
        std::size_t q = p + 1;
        bool negate = false;
        if (q < pat.size() && (pat[q] == '!' || pat[q] == '^')) {
            negate = true;
            ++q;
        }
        bool in = false;
        bool first = true;
        // A ']' right after the opening (or its negation) belongs to the set.
        while (q < pat.size() && (pat[q] != ']' || first)) {
            first = false;
            const unsigned char lo = Fold(pat[q]);
            if (q + 2 < pat.size() && pat[q + 1] == '-' && pat[q + 2] != ']') {
                const unsigned char hi = Fold(pat[q + 2]);
                if (lo <= c && c <= hi)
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
    accepts = Fold(pat[p]) == c;
    return 1;
}

}  // namespace

bool LayerMatches(std::string_view pat, std::string_view name)
{
    // Two pointers with the last '*' remembered: a later mismatch retries that
    // star one character further, which is enough for a pattern whose other
    // elements each take exactly one character, in O(|pattern| * |name|).
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starP = std::string_view::npos;
    std::size_t starN = 0;
    while (n < name.size()) {
        if (p < pat.size() && pat[p] == '*') {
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
        if (starP == std::string_view::npos)
            return false;
        p = starP;
        n = ++starN;
    }
    while (p < pat.size() && pat[p] == '*')
        ++p;
    return p == pat.size();
}
