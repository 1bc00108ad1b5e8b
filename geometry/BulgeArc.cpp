#include "geometry/BulgeArc.h"

#include <cmath>

#include "geometry/Transform2D.h"

namespace {
constexpr double kDegrees = 180.0 / 3.14159265358979323846;
}

// The centre lies on the chord's perpendicular bisector, (1 - bulge^2) /
// (4 bulge) chord lengths to the left of the chord (for a half circle, bulge
// 1, on the chord itself); the radius is chord (1 + bulge^2) / (4 |bulge|).
// A clockwise segment is the counter-clockwise arc from q to p.
BulgeArcGeometry BulgeArc(const Point& p, const Point& q, double bulge)
{
    const double dx = q.x - p.x;
    const double dy = q.y - p.y;
    const double f = (1.0 - bulge * bulge) / (4.0 * bulge);
    BulgeArcGeometry arc;
    arc.centre = Point((p.x + q.x) * 0.5 - dy * f, (p.y + q.y) * 0.5 + dx * f);
    arc.radius = std::hypot(dx, dy) * (1.0 + bulge * bulge) / (4.0 * std::fabs(bulge));
    const double ap = WrapDegrees(std::atan2(p.y - arc.centre.y, p.x - arc.centre.x) * kDegrees);
    const double aq = WrapDegrees(std::atan2(q.y - arc.centre.y, q.x - arc.centre.x) * kDegrees);
    arc.startAngle = bulge > 0.0 ? ap : aq;
    arc.endAngle = bulge > 0.0 ? aq : ap;
    return arc;
}
