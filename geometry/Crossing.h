#pragma once

#include "geometry/Point.h"

// Twice the signed area of triangle a, b, c; the grouping of the terms is part
// of the result (exact comparisons downstream depend on it).
double SignedArea2(const Point& a, const Point& b, const Point& c);

// 1 when segments a1a2 and b1b2 cut each other in half (see Crossing.cpp),
// with the midpoint of a1a2 in out; 0 with out untouched otherwise, also
// for two parallel segments of equal length that do not meet.
int CrossingPoint(const Point& a1, const Point& a2, const Point& b1, const Point& b2, Point& out);
