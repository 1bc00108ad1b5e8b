#pragma once

// A kind's accepted group codes as a table indexed by code, so that each
// token of an entity costs one look-up rather than a search of the list.
#include <array>
#include <cstddef>
#include <cstdint>

// Every code an entity kind accepts is below this.
inline constexpr std::size_t kCodeTableSize = 80;
using CodeTable = std::array<std::int8_t, kCodeTableSize>;
// A table's entries besides a field's index: a code read and dropped, and a
// code that ends the reading of entities.
inline constexpr int kIgnoredCode = -1, kRejectedCode = -2;

// rules: {code, field} pairs, codes below kCodeTableSize; unlisted codes get
// `rejected`.
template <typename Rule, std::size_t N>
constexpr CodeTable MakeCodeTable(const Rule (&rules)[N], int rejected)
{
    CodeTable table{};
    table.fill(static_cast<std::int8_t>(rejected));
    for (const Rule& r : rules)
        table[static_cast<std::size_t>(r.code)] = static_cast<std::int8_t>(r.field);
    return table;
}
