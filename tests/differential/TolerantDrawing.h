#pragma once

#include <cstdint>

#include "RandomDrawing.h"

// Perturbed grids of marks for the tolerant rule: arm ends computed as
// centre -+ half length at inch pitches (2.54, 1.27, 10.16 x 7.62,
// 0.1 x 0.3), laid out mark by mark, kind by kind or shuffled; circles a
// little off, just inside or just outside the tolerance, doubled or
// missing; arms slid off the centre, doubled (parallel twins) or turned
// a little. The tolerance is the default (1e-9 of the largest coordinate)
// or larger, up to a good part of the pitch.
struct TolerantDrawing {
    Drawing drawing;
    double tolerance;
};

TolerantDrawing MakeTolerantDrawing(std::uint64_t seed);

// A grid of columns x rows marks as a CAD program computes them, mark by
// mark (horizontal arm, vertical arm, circle) from (x0, y0).
Drawing CadGrid(int columns, int rows, double pitchX, double pitchY, double half, double x0, double y0);

// 1e-9 of the largest coordinate magnitude of the drawing, at least 1e-12.
double DefaultTolerance(const Drawing& drawing);
