#pragma once

// Where a second reader may start in the ENTITIES section of an ASCII
// drawing: after a line end, a line "0" (spaces before it allowed), then a
// line with the name of a kind the reader knows. A name line could not be
// a code line, so the "0" is one, unless the drawing is broken there; both
// readers that start halfway verify that the first reader meets exactly
// that pair before they take anything over.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace entity_start {

// The length of the line end at p (LF, CR LF or CR), 0 when [p, last) does
// not hold a whole one.
inline std::size_t LineEndAt(const char* p, const char* last)
{
    if (p >= last)
        return 0;
    if (*p == '\n')
        return 1;
    if (*p != '\r' || p + 1 >= last)
        return 0;
    return p[1] == '\n' ? 2 : 1;
}

// Where in window [0, size) (window[-1] readable) an entity of one of the
// kinds seems to begin: the offset of its "0" code line, with the offset
// after its name line in end; -1 when none does.
template <class Kinds>
std::int64_t Find(const char* window, std::size_t size, const Kinds& kinds, std::size_t& end)
{
    const char* const last = window + size;
    for (const char* p = window; p < last; ++p) {
        if (p[-1] != '\n')
            continue;
        const char* q = p;
        while (q < last && *q == ' ')
            ++q;
        if (q >= last || *q != '0')
            continue;
        ++q;
        const std::size_t codeEnd = LineEndAt(q, last);
        if (codeEnd == 0)
            continue;
        const char* const name = q + codeEnd;
        for (const std::string_view kind : kinds) {
            if (static_cast<std::size_t>(last - name) <= kind.size() ||
                std::memcmp(name, kind.data(), kind.size()) != 0)
                continue;
            const std::size_t nameEnd = LineEndAt(name + kind.size(), last);
            if (nameEnd == 0)
                continue;
            end = static_cast<std::size_t>(name + kind.size() + nameEnd - window);
            return p - window;
        }
    }
    return -1;
}

}  // namespace entity_start
