#pragma once

#include "geometry/Point.h"

// An affine map of the drawing plane, p -> (a x + b y + tx, c x + d y + ty),
// as block inserts place their geometry. Beside the matrix it keeps, while
// the map is a similarity (equal scale on both axes, possibly mirrored), its
// scale, turn and mirror exactly as composed from the insert values: an
// arc's radius and angles are then taken from those instead of being read
// back from a rounded matrix.
struct Transform2D {
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0;
    double tx = 0.0, ty = 0.0;

    // Similarity part: p -> scale * Rotate(angle) * (mirrored ? (x, -y) : (x, y)).
    bool similar = true;
    double scale = 1.0;
    double angle = 0.0;  // degrees
    bool mirrored = false;

    Point Apply(const Point& p) const { return Point((a * p.x + b * p.y) + tx, (c * p.x + d * p.y) + ty); }
    double Determinant() const { return a * d - b * c; }
    // Whether the map turns the plane over (arcs then run the other way).
    bool IsMirror() const { return similar ? mirrored : Determinant() < 0.0; }

    static Transform2D Translate(const Point& t);
    static Transform2D Scale(double sx, double sy);
    // Quarter turns use exact sines and cosines (0, 1, -1).
    static Transform2D Rotate(double degrees);
    // x -> -x: the object coordinate system of an extrusion (0, 0, -1).
    static Transform2D MirrorX();
};

// outer after inner: Compose(outer, inner).Apply(p) is outer.Apply(inner.Apply(p))
// up to rounding.
Transform2D Compose(const Transform2D& outer, const Transform2D& inner);

// An angle in degrees brought into [0, 360).
double WrapDegrees(double degrees);
