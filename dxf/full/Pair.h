#pragma once

// One group code / value pair as a pair source delivers it. The text is a
// view into the source's buffer, valid until the next pair is read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dxf/full/GroupCodes.h"

namespace dxf_full {

struct Pair {
    std::int32_t code = 0;
    ValueType type = ValueType::Unknown;
    std::int64_t line = 0;       // code line (ASCII) or byte offset of the code (binary)
    const char* text = nullptr;  // string value; ASCII: every value as written, line end removed
    std::size_t size = 0;
    double real = 0.0;         // binary drawings: Double values
    std::int64_t integer = 0;  // binary drawings: integer and Bool values

    std::string_view Text() const { return {text, size}; }
};

// Why a source delivered no pair.
enum class PairStatus : std::uint8_t {
    Ok,
    End,        // clean end of the stream, between pairs
    Truncated,  // the stream ends inside a pair (reported by the source)
    Broken,     // a pair that cannot be read (reported by the source)
};

}  // namespace dxf_full
