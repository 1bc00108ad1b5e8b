#pragma once

// The full reader's side of the import: read, expand, find, order.

#include <cstdio>
#include <string>

#include "job/ImportOptions.h"

class CQvo1Doc;

// The drawing at path opened for the full reader; null for a file that cannot
// be opened and for a folder.
std::FILE* OpenDrawingForFullReader(const std::string& path);

// Reads stream with the full reader, expands inserts and polylines, finds the
// crosshairs (tolerant by default) and the block marks, appends the blocks in
// exposure order and fills result. The reports go to the log with the line
// the reader gives each.
void ImportWithFullReader(std::FILE* stream, CQvo1Doc& doc, const ImportOptions& options, ImportResult& result);

// Whether the full reader finds anything readable as DXF in stream.
bool IsDxfDrawing(std::FILE* stream);

// The format, $ACADVER and units of the drawing in stream.
void DescribeDrawing(std::FILE* stream, ImportResult& result);
