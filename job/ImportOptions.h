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
    std::vector<std::string> layerPatterns;  // empty: every layer
    std::optional<double> tolerance;         // unset: exact for the basic reader, a
                                             // tiny default for the full reader
    double scale = 1.0;
};

struct ImportResult {
    bool opened = false;             // the file could be opened and read at all
    bool isDxf = true;               // false: nothing readable as DXF (exit 4 in dxf2qvo)
    std::string reader = "basic";    // "basic" or "full": the reader whose result stands
    bool binary = false;
    std::string acadVersion;
    int insUnits = -1;
    int measurement = -1;
    bool complete = false;           // read to the end of ENTITIES, expansion not cut
    std::int64_t linesRead = 0;      // where reading stopped when not complete
    std::string firstReport;         // the first error report, for messages
    int looseCrosshairs = 0;
    int blockCrosshairs = 0;
    int leftoverCircles = 0;         // circles no crosshair used
    double toleranceUsed = 0.0;
    std::map<std::string, std::int64_t> modelSpaceCounts;
    std::int64_t paperSpaceCount = 0;
    std::int64_t blockDefinitions = 0;
};
