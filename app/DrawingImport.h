#pragma once

#include <cstdint>
#include <string>

class CQvo1Doc;

// How far the reader got through one drawing.
struct DrawingReadResult {
    bool opened = false;
    bool complete = false;        // the ENTITIES section was read to its end
    std::int64_t linesRead = 0;   // drawing lines read when reading stopped
};

// ImportDxf on the file, keeping what the reader says about its progress.
DrawingReadResult ImportDrawing(const std::string& path, CQvo1Doc& doc);

// The status-bar text after Open DXF: how many crosshairs were found and,
// when reading stopped early, at which drawing line.
std::string ImportSummary(const std::string& path, int crosshairs, const DrawingReadResult& read,
                          const std::string& errorLogPath);
