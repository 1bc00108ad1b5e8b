#pragma once

// How a drawing is read and what the import found, shared by the converter
// and the desktop program.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

enum class DxfMode { Auto, Basic, Full };

struct ImportOptions {
    DxfMode mode = DxfMode::Auto;
    std::vector<std::string> layerPatterns;  // empty: every layer; only the full reader
                                             // knows layers, so auto then reads with full
    std::optional<double> tolerance;         // unset: exact for the basic reader, a
                                             // tiny default for the full reader
    double scale = 1.0;
    // Also find the format, $ACADVER and the units when the basic reader's
    // result stands (it skips the header): --info asks for them.
    bool describe = false;
    // Figures the full reader's expansion may make before it stops with an
    // error (the drawing then counts as incomplete).
    std::int64_t entityLimit = 50'000'000;
    // Pair tests the crosshair search may make before it stops with an error
    // (figures piled at one place); negative: the finders' default budget.
    std::int64_t pairTestLimit = -1;
};

struct ImportResult {
    bool opened = false;           // the file could be opened and read at all
    bool isDxf = true;             // false: nothing readable as DXF (exit 4 in dxf2qvo)
    std::string reader = "basic";  // "basic" or "full": the reader whose result stands
    bool binary = false;
    std::string acadVersion;
    int insUnits = -1;
    int measurement = -1;
    bool complete = false;           // read to the end of ENTITIES, expansion not cut
    bool searchStopped = false;      // read whole, but the crosshair search ran out of its
                                     // budget (complete is then false)
    std::int64_t linesRead = 0;      // where reading stopped when not complete
                                     // (drawing line, or byte offset of a binary drawing)
    std::string firstReport;         // the first report of the reading that stands, for
                                     // messages (or why the expansion stopped)
    bool fellBack = false;           // auto: basic stopped, full read the drawing
    std::int64_t basicStopLine = 0;  // auto fallback: where basic stopped
    std::string basicFirstReport;    // auto fallback: basic's first report
    int looseCrosshairs = 0;
    int blockCrosshairs = 0;
    int leftoverCircles = 0;  // circles no crosshair used
    double toleranceUsed = 0.0;
    std::map<std::string, std::int64_t> modelSpaceCounts;
    std::int64_t paperSpaceCount = 0;
    std::int64_t blockDefinitions = 0;
    std::int64_t skippedEntities = 0;  // full: not expanded (3D, other extrusions, unknown)

    int Crosshairs() const { return looseCrosshairs + blockCrosshairs; }
};
