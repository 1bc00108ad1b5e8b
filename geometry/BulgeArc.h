#pragma once

#include "geometry/Point.h"

// The arc of a polyline segment from p to q with the given bulge (the tangent
// of a quarter of its included angle; positive runs counter-clockwise from p
// to q). Angles in degrees in [0, 360), counter-clockwise from start to end
// as an ARC entity has them. p != q and bulge != 0, finite.
struct BulgeArcGeometry {
    Point centre;
    double radius = 0.0;
    double startAngle = 0.0;
    double endAngle = 0.0;
};

BulgeArcGeometry BulgeArc(const Point& p, const Point& q, double bulge);
