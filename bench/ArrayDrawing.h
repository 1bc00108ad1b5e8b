#pragma once

#include <cstdint>
#include <cstdio>

// A step-and-repeat layout as a DXF drawing in the basic reader's dialect:
// HEADER, TABLES, an empty BLOCKS and ENTITIES with one crosshair (two LINEs
// and a CIRCLE) per array position; or the same in the modern form.
struct ArrayDrawing {
    int columns = 100;
    int rows = 100;
    double pitch = 10.0;    // centre to centre
    bool shuffled = false;  // entities in random order, else row by row
    bool modern = false;    // as AutoCAD 2018 writes it (handles, subclass markers, owners)
    std::uint64_t seed = 1;
};

// Writes the drawing; false when the stream reported a write error.
bool WriteArrayDrawing(std::FILE* out, const ArrayDrawing& array);
// The modern form (ModernArrayDrawing.cpp), which WriteArrayDrawing writes
// when array.modern is set.
bool WriteModernArrayDrawing(std::FILE* out, const ArrayDrawing& array);

// Entities the drawing holds: three per crosshair.
inline long long ArrayEntityCount(const ArrayDrawing& array)
{
    return 3LL * array.columns * array.rows;
}
