#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "dxf/full/DxfDrawing.h"

namespace dxf_full {

// Reads a whole ASCII or binary DXF drawing from stream (not closed here).
// Every report also goes to the error log (LOG_PROBLEM). Returns false only
// when nothing readable as DXF was found at all (not a DXF drawing); a
// truncated or broken drawing returns true with drawing.complete false.
bool ReadFullDxf(std::FILE* stream, DxfDrawing& drawing);

// The same, reading the stream in blocks of bufferSize bytes at first (the
// buffer grows for longer values): tests and fuzzers put every pair and
// line end on a block boundary this way.
bool ReadFullDxf(std::FILE* stream, DxfDrawing& drawing, std::size_t bufferSize);

// An ASCII drawing in a regular file is read by two threads when its
// ENTITIES section begins with at least this many bytes of the file left
// (the result is the same as one thread's); negative: always by one.
// Tests and fuzzers lower it to split small drawings. Below some 8 MiB, as
// for the basic reader, a second thread costs about what it saves on a
// shared virtual machine (on 4 MB the two threads together took 10 ms of
// CPU for what one reads in 4.7): the modern 100 x 100 array converted 1 ms
// faster on one thread, one of 6.9 MB as fast.
inline constexpr std::int64_t kDefaultSplitThreshold = std::int64_t{8} << 20;
void SetSplitThreshold(std::int64_t bytes);
std::int64_t SplitThreshold();

// Whether the calling thread's last read was split, and joined.
SplitOutcome LastSplitOutcome();

}  // namespace dxf_full
