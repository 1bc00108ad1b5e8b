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
#include "job/FigureScale.h"

struct ExpandOptions {
    double scale = 1.0;                      // multiplies every drawing coordinate
    std::vector<std::string> layerPatterns;  // shell-style, case-insensitive; empty: every layer
    double tolerance = 0.0;                  // the finder's rule used on block definitions
    std::int64_t entityLimit = 50'000'000;   // figures + marks; counted before they are emitted
                                             // and the expansion stops with an error past it
    int depthLimit = 64;                     // nesting levels of inserts (kept within 1..1000)
};

struct ExpandResult {
    EntityList loose;  // figures for the finder, in file order
    // The largest coordinate magnitude of loose's lines (both ends), arcs and
    // circles (centres), and the largest radius of its circles, taken as
    // they are made, in that order.
    FigureScale scale;
    std::vector<Point> blockMarks;  // crosshairs given by mark blocks, in insert order
    std::int64_t blockDefinitions = 0;
    // Entities of the file (model space, or a block the expansion reached)
    // left out at least once, each counted once: unknown kinds, extrusions
    // out of the plane, 3D polylines and meshes, inserts of undefined or
    // paper-space blocks, inserts that close a cycle or lie past the depth
    // limit, arcs and circles under unequal x and y scales.
    std::int64_t skipped = 0;
    bool complete = true;  // false when the entity bound (or memory) stopped it
    std::string error;     // that message (names the insert)
};

// Model-space entities in file order: LINE, ARC, CIRCLE (TEXT as a plain
// Entity), polylines split into lines and arcs, inserts expanded (a MINSERT
// row by row, each row column by column). An extrusion (0, 0, -1) mirrors x
// on arcs, circles, both kinds of 2D polyline and inserts; other extrusions
// leave the entity out. A block whose own geometry holds
// crosshairs (by the exact rule, or the tolerant one when tolerance > 0)
// gives their centres into blockMarks at each insert instead of those
// figures: its own in the order found, then those of its nested mark blocks.
// Layer "0" inside a block stands for the insert's layer, for the filter and
// for that search alike (each block is searched once per answer).
// Reports (self-inserting blocks, depth, the entity bound) go to the error
// log; a cycle or the depth is reported once per drawing (cycles once per
// block) and leaves the read complete, the entity bound does not.
void ExpandDrawing(const dxf_full::DxfDrawing& drawing, const ExpandOptions& options, ExpandResult& result);

// The same, giving the memory of drawing's model-space entities back as
// they are expanded (RawEntities::GiveBackBefore): a big drawing's records
// and its figures are then not held at once. Drawing's model space is not
// to be read afterwards.
void ExpandDrawingGivingBack(dxf_full::DxfDrawing& drawing, const ExpandOptions& options, ExpandResult& result);
