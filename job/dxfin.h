#pragma once

#include <cstdio>

class CQvo1Doc;
class DxfReader;

// Reads the drawing, finds its crosshairs, widens the document's extents and
// appends one block per crosshair in exposure order.
void ImportDxf(const char* path, CQvo1Doc& doc);
// The same from an already created reader (standard input, memory).
void ImportDxf(DxfReader& reader, CQvo1Doc& doc);
