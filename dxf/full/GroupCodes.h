#pragma once

// The value type of every DXF group code, as the DXF reference of AutoCAD
// R12 to R2018 gives it. The type decides how a binary drawing stores the
// value and how the reader converts an ASCII one.
#include <array>
#include <cstddef>
#include <cstdint>

namespace dxf_full {

enum class ValueType : std::uint8_t {
    Unknown,  // in no range of the reference: reported, pair skipped
    String,   // also handles, subclass markers, comments
    Double,
    Int16,
    Int32,
    Int64,
    Bool,    // one byte in a binary drawing
    Binary,  // chunks of 310-319 and 1004: hex text in ASCII, length-prefixed bytes in binary
};

// Lowest and highest codes the table covers; everything outside is Unknown.
inline constexpr std::int32_t kLowestCode = -5;
inline constexpr std::int32_t kHighestCode = 1071;

namespace detail {

struct CodeRange {
    std::int32_t first;
    std::int32_t last;
    ValueType type;
};

// Ranges missing here (80-89, 103-104, 106-109, 150-159, 180-209, 240-269,
// 482-998, 1072 and above) are in no release's reference.
inline constexpr CodeRange kCodeRanges[] = {
    {-5, -1, ValueType::String},  // entity names, xdata sentinel, operators
    {0, 9, ValueType::String},    // 5 handle
    {10, 59, ValueType::Double},  // points, heights, angles
    {60, 79, ValueType::Int16},      {90, 99, ValueType::Int32},
    {100, 102, ValueType::String},  // subclass marker, embedded object, groups
    {105, 105, ValueType::String},  // handle
    {110, 149, ValueType::Double},   {160, 169, ValueType::Int64},
    {170, 179, ValueType::Int16},    {210, 239, ValueType::Double},  // extrusion
    {270, 289, ValueType::Int16},    {290, 299, ValueType::Bool},
    {300, 309, ValueType::String},   {310, 319, ValueType::Binary},
    {320, 369, ValueType::String},  // handles
    {370, 389, ValueType::Int16},   // lineweight, plot style
    {390, 399, ValueType::String},  // handles
    {400, 409, ValueType::Int16},    {410, 419, ValueType::String},
    {420, 429, ValueType::Int32},  // true colour
    {430, 439, ValueType::String},   {440, 459, ValueType::Int32},
    {460, 469, ValueType::Double},   {470, 481, ValueType::String},  // 480-481 handles
    {999, 999, ValueType::String},                                   // comment
    {1000, 1003, ValueType::String}, {1004, 1004, ValueType::Binary},
    {1005, 1009, ValueType::String}, {1010, 1059, ValueType::Double},
    {1060, 1070, ValueType::Int16},  {1071, 1071, ValueType::Int32},
};

using CodeTypeTable = std::array<ValueType, kHighestCode - kLowestCode + 1>;

constexpr CodeTypeTable MakeCodeTypeTable()
{
    CodeTypeTable table{};
    for (const CodeRange& r : kCodeRanges)
        for (std::int32_t c = r.first; c <= r.last; ++c)
            table[static_cast<std::size_t>(c - kLowestCode)] = r.type;
    return table;
}

inline constexpr CodeTypeTable kCodeTypes = MakeCodeTypeTable();

}  // namespace detail

inline ValueType TypeOfCode(std::int32_t code)
{
    if (code < kLowestCode || code > kHighestCode)
        return ValueType::Unknown;
    return detail::kCodeTypes[static_cast<std::size_t>(code - kLowestCode)];
}

}  // namespace dxf_full
