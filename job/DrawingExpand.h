#pragma once

// Turns the full reader's drawing into what the finder reads: model-space
// lines, arcs and circles in drawing coordinates (inserts expanded, polylines
// split), and the crosshairs of mark blocks placed directly at each insert.

#include <cstdint>
#include <string>
#include <vector>

#include "dxf/full/DxfDrawing.h"
#include "geometry/EntityList.h"
#include "geometry/Point.h"

struct ExpandOptions {
    double scale = 1.0;                    // multiplies every drawing coordinate
    std::vector<std::string> layerPatterns;  // shell-style, case-insensitive; empty: every layer
    double tolerance = 0.0;                // the finder's rule used on block definitions
    std::int64_t entityLimit = 50'000'000;  // expansion stops with an error past this
    int depthLimit = 64;
};

struct ExpandResult {
    EntityList loose;               // figures for the finder, in file order
    std::vector<Point> blockMarks;  // crosshairs given by mark blocks, in insert order
    std::int64_t blockDefinitions = 0;
    std::int64_t skipped = 0;       // entities not expanded (3D, other extrusions, unknown)
    bool complete = true;           // false when a bound stopped the expansion
    std::string error;              // the first bound's message (names the insert)
};

// Reports (self-inserting blocks, depth, the entity bound) go to the error log.
void ExpandDrawing(const dxf_full::DxfDrawing& drawing, const ExpandOptions& options,
                   ExpandResult& result);
