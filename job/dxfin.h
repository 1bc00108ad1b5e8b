#pragma once

#include <cstdio>
#include <string>

#include "job/ImportOptions.h"

class CQvo1Doc;
class DxfReader;

// Reads the drawing, finds its crosshairs, widens the document's extents and
// appends one block per crosshair in exposure order (the basic reader alone).
void ImportDxf(const char* path, CQvo1Doc& doc);
// The same from an already created reader (standard input, memory).
void ImportDxf(DxfReader& reader, CQvo1Doc& doc);

// The import in the reading mode options asks for (basic, full, or auto:
// basic, and full when basic stops before the end of ENTITIES), with the
// options' layers, scale and tolerance. Empties the extents first, appends
// the blocks, and says what it read and found.
ImportResult ImportDrawingFile(const std::string& path, CQvo1Doc& doc, const ImportOptions& options);
// The same from a stream (standard input): read whole into memory first, as
// auto may read it twice. The stream is not closed.
ImportResult ImportDrawingStream(std::FILE* stream, CQvo1Doc& doc, const ImportOptions& options);
// The same from bytes in memory.
ImportResult ImportDrawingBytes(const std::string& bytes, CQvo1Doc& doc, const ImportOptions& options);
