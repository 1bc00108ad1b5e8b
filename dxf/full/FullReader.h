#pragma once

#include <cstddef>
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

}  // namespace dxf_full
