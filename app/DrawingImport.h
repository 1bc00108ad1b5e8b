#pragma once

#include <cstdint>
#include <string>

#include "job/ImportOptions.h"

class CQvo1Doc;

// How far the reader got through one drawing, and with which reader.
struct DrawingReadResult {
    bool opened = false;
    bool isDxf = true;             // false: nothing in the file reads as DXF
    bool complete = false;         // the ENTITIES section was read to its end
    std::int64_t linesRead = 0;    // drawing lines read when reading stopped
    std::string reader = "basic";  // "basic" or "full": whose result stands
    bool binary = false;           // a binary drawing: linesRead is a byte offset
    int insUnits = -1;             // $INSUNITS, -1 when not known
    int measurement = -1;          // $MEASUREMENT, -1 when not known
    int leftoverCircles = 0;       // circles no crosshair used
    ImportOptions options;         // what the drawing was read with
};

// The import Open DXF runs: the reading mode and options the desktop program
// uses (auto by default, as dxf2qvo), keeping what the reader says.
DrawingReadResult ImportDrawing(const std::string& path, CQvo1Doc& doc, const ImportOptions& options = ImportOptions{});

// The status-bar text after Open DXF: how many crosshairs were found and,
// when reading stopped early, at which drawing line; a drawing the full
// reader read also names the reader and its units; circles that no
// crosshair used are counted.
std::string ImportSummary(const std::string& path, int crosshairs, const DrawingReadResult& read,
                          const std::string& errorLogPath);
