#pragma once

#include <cstddef>
#include <cstdint>

// A bound on one crosshair search, whatever the drawing holds: figures piled
// at one place (an array inserted with zero spacing, nested inserts at one
// point) would make the pair tests quadratic. Real drawings stay far below
// the default: a 577 x 577 array needs a few tests per line.
struct FinderBudget {
    std::int64_t limit = -1;  // pair tests allowed; negative: DefaultFinderBudget of the lines
    std::int64_t tests = 0;   // out: the pair tests made
    bool exhausted = false;   // out: the search stopped when the budget ran out; what it
                              // had found stays found, the rest stays in the list
    // in: up to this many bytes of the pages of the search's big tables are
    // kept for what the caller makes next (KeepHandedOnPages), who releases
    // them (ReleaseKeptPages).
    std::size_t keepTablePages = 0;
};

// 2^26 tests and 64 per line.
inline std::int64_t DefaultFinderBudget(std::int64_t lines)
{
    return (std::int64_t{1} << 26) + 64 * lines;
}

// The limit a search over lines lines keeps to.
inline std::int64_t FinderLimit(const FinderBudget* budget, std::int64_t lines)
{
    return budget != nullptr && budget->limit >= 0 ? budget->limit : DefaultFinderBudget(lines);
}
