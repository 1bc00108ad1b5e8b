#include "geometry/Crossing.h"

#include <cmath>

double SignedArea2(const Point& a, const Point& b, const Point& c)
{
    // The grouping is fixed: the crosshair test compares these areas exactly.
    return ((b.y - c.y) * a.x + (a.y - b.y) * c.x) + (c.y - a.y) * b.x;
}

// Each area is one segment's length times the distance of an end of the
// other segment from its line, so all four are equal when the two segments
// halve each other, and also when they are the equal opposite sides of a
// parallelogram. The sides tell the two apart: b1 lies left of a1->a2 when
// the first signed area is positive, b2 when the third is negative (a1 and
// a2 are swapped there), so with equal magnitudes b1 and b2 lie on opposite
// sides (the segments cross) exactly when the two signed areas are equal.
// Collinear segments give zero areas and are refused.
int CrossingPoint(const Point& a1, const Point& a2, const Point& b1, const Point& b2, Point& out)
{
    const double signed1 = SignedArea2(a1, a2, b1);
    const double area1 = std::fabs(signed1);
    const double area2 = std::fabs(SignedArea2(b2, b1, a1));
    if (area1 != area2)
        return 0;
    const double signed3 = SignedArea2(a2, a1, b2);
    const double area3 = std::fabs(signed3);
    if (area1 != area3)
        return 0;
    const double area4 = std::fabs(SignedArea2(b1, b2, a2));
    if (area1 != area4)
        return 0;
    if (area4 == 0.0)
        return 0;
    if (signed1 != signed3)
        return 0;  // b1 and b2 on the same side of a1a2's line: they never meet
    out = Point((a1.x + a2.x) * 0.5, (a1.y + a2.y) * 0.5);
    return 1;
}
