#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/Point.h"

class EntityList;

// A drawing as plain data, so that the same figures can be put into two
// entity lists (one for each finder) and printed when they disagree.
struct Figure {
    enum Kind { Line, Circle, Arc, Text } kind;
    Point a;  // line start, or centre
    Point b;  // line end
};
using Drawing = std::vector<Figure>;

// The kinds of drawing that stress the finder: lattices with shared
// columns, duplicates, second and off-centre circles and decimal pitches;
// shuffled grids whose arms pair across crosshairs; tiny integer drawings
// where every kind of passing pair occurs; rotated and near-collinear lines;
// arms a few units in the last place apart; parallelogram-rich sets;
// extreme values; grids laid out kind by kind (all horizontal arms, then all
// vertical ones, then all circles).
enum class DrawingKind {
    Lattice,
    ShuffledGrid,
    SmallIntegers,
    Rotated,
    NearMisses,
    Collinear,
    Parallelograms,
    Extreme,
    KindByKind,
};
const char* DrawingKindName(DrawingKind kind);
// Every kind, in the order above.
inline constexpr DrawingKind kAllDrawingKinds[] = {
    DrawingKind::Lattice,        DrawingKind::ShuffledGrid, DrawingKind::SmallIntegers,
    DrawingKind::Rotated,        DrawingKind::NearMisses,   DrawingKind::Collinear,
    DrawingKind::Parallelograms, DrawingKind::Extreme,      DrawingKind::KindByKind,
};
// The kind's name as a test's name ('_' for ' ').
std::string DrawingKindTestName(DrawingKind kind);

Drawing MakeDrawing(DrawingKind kind, std::uint64_t seed);

// Appends a fresh entity per figure; the index of each in the drawing is
// its identity in comparisons.
void FillList(const Drawing& drawing, EntityList& list, std::vector<const void*>& identities);

std::string Describe(const Drawing& drawing);
