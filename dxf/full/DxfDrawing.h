#pragma once

// What the full reader hands on: the drawing as it stands in the file, before
// inserts are expanded or polylines split. Compact on purpose (a drawing may
// hold millions of entities): names are indexes into one table, polyline
// vertices live in one shared array.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "geometry/Point.h"

namespace dxf_full {

enum class RawKind : std::uint8_t {
    Line,
    Arc,
    Circle,
    Text,
    LwPolyline,  // vertices inline (code 10/20/42)
    Polyline,    // POLYLINE ... VERTEX ... SEQEND, gathered into one entity
    Insert,      // INSERT and MINSERT (columns/rows > 1)
    Other,       // known to the counts only; never expanded (the reader keeps none)
};

struct RawVertex {
    double x = 0.0;
    double y = 0.0;
    double bulge = 0.0;
};

struct RawEntity {
    RawKind kind = RawKind::Other;
    std::uint32_t layer = 0;  // index into DxfDrawing::names (layer "0" is some index)
    std::uint32_t name = 0;   // Insert: index of the block name in DxfDrawing::names
    std::int64_t line = 0;    // drawing line (ASCII) or byte offset (binary) where it starts
    // Line: a = start, b = end. Arc/Circle/Text: a = centre / insertion point.
    // Insert: a = insertion point.
    Point a;
    Point b;
    double radius = 0.0;
    double startAngle = 0.0;  // degrees, as the file has them
    double endAngle = 0.0;
    double extrusionX = 0.0;  // code 210/220/230; (0, 0, 1) when absent
    double extrusionY = 0.0;
    double extrusionZ = 1.0;
    // Insert
    double scaleX = 1.0;  // codes 41, 42 (43 ignored)
    double scaleY = 1.0;
    double rotation = 0.0;     // code 50, degrees
    std::int32_t columns = 1;  // codes 70, 71 (MINSERT); at least 1, as 0 or less means one
    std::int32_t rows = 1;
    double columnSpacing = 0.0;  // codes 44, 45
    double rowSpacing = 0.0;
    // LwPolyline / Polyline: vertices [firstVertex, firstVertex + vertexCount);
    // a POLYLINE's spline frame control points (VERTEX flag 16) are left out
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
    std::int32_t polylineFlags = 0;  // code 70: 1 closed, 8 3D polyline, 16/64 mesh
    bool paperSpace = false;         // code 67 = 1, or owned by the *Paper_Space block record
    bool zNonZero = false;           // an elevation or z coordinate that is not 0 (info only)
};

struct BlockDefinition {
    std::uint32_t name = 0;   // index into DxfDrawing::names
    Point base;               // codes 10/20 of BLOCK
    std::int32_t flags = 0;   // code 70 (4 external reference, ...)
    bool paperSpace = false;  // *Paper_Space, *Paper_Space0, ...
    std::vector<RawEntity> entities;
};

// One report of the full reader; the same text goes to the error log.
struct ReadReport {
    int level = 0;          // 0 warning, else error
    std::int64_t line = 0;  // drawing line (ASCII) or byte offset (binary)
    std::string text;
};

struct DxfDrawing {
    bool binary = false;
    std::string acadVersion;  // $ACADVER, empty when absent
    int insUnits = -1;        // $INSUNITS, -1 when absent
    int measurement = -1;     // $MEASUREMENT, -1 when absent

    // Interned names: layers and block names, compared as the file writes
    // them (block lookup ignores case, as CAD programs do).
    std::vector<std::string> names;

    std::vector<RawEntity> modelSpace;    // ENTITIES section, model space only, file order
                                          // (kinds Line..Insert; the others only counted)
    std::vector<BlockDefinition> blocks;  // BLOCKS section, file order (entities flagged 67 kept,
                                          // with paperSpace set)
    std::vector<RawVertex> vertices;      // shared by every polyline

    // Counts of the ENTITIES section as the file has them (before expansion):
    // model space by kind name ("LINE", "LWPOLYLINE", "INSERT", "DIMENSION", ...),
    // VERTEX, SEQEND and ATTRIB not counted as entities of their own.
    std::map<std::string, std::int64_t> modelSpaceCounts;
    std::int64_t paperSpaceCount = 0;  // ENTITIES section's paper-space entities, any kind

    // True when the ENTITIES section was read to its end (ENDSEC, or the
    // next SECTION / EOF) and no BLOCKS section was cut short; without an
    // ENTITIES section, when the file was read to its EOF. Otherwise
    // stopLine is where reading stopped (the broken pair, or the end).
    // A fault after the entities (in OBJECTS, say) is reported but leaves
    // the read complete.
    bool complete = false;
    bool sawEntities = false;
    std::int64_t stopLine = 0;
    std::int64_t linesRead = 0;
    std::vector<ReadReport> reports;
};

}  // namespace dxf_full
