#include "geometry/Transform2D.h"

#include <cmath>

Transform2D Transform2D::Translate(const Point& t)
{
    Transform2D m;
    m.tx = t.x;
    m.ty = t.y;
    return m;
}

Transform2D Transform2D::Scale(double sx, double sy)
{
    Transform2D m;
    m.a = sx;
    m.d = sy;
    const double ax = std::fabs(sx);
    m.similar = ax == std::fabs(sy);
    m.scale = ax;
    // (-x, y) is a half turn of (x, -y); (-x, -y) a half turn of (x, y).
    m.mirrored = (sx < 0.0) != (sy < 0.0);
    m.angle = sx < 0.0 ? 180.0 : 0.0;
    return m;
}

Transform2D Transform2D::Rotate(double degrees)
{
    Transform2D m;
    const double reduced = std::fmod(degrees, 360.0);
    double cs;
    double sn;
    if (std::fmod(reduced, 90.0) == 0.0) {
        // fmod is exact, so reduced / 90 is an integer in -3..3.
        const int quarter = (static_cast<int>(reduced / 90.0) + 4) % 4;
        static constexpr double kCos[4] = {1.0, 0.0, -1.0, 0.0};
        static constexpr double kSin[4] = {0.0, 1.0, 0.0, -1.0};
        cs = kCos[quarter];
        sn = kSin[quarter];
    } else {
        const double radians = reduced * (3.14159265358979323846 / 180.0);
        cs = std::cos(radians);
        sn = std::sin(radians);
    }
    m.a = cs;
    m.b = -sn;
    m.c = sn;
    m.d = cs;
    m.angle = degrees;
    m.similar = std::isfinite(degrees);
    return m;
}

Transform2D Transform2D::MirrorX()
{
    return Scale(-1.0, 1.0);
}

Transform2D Compose(const Transform2D& o, const Transform2D& i)
{
    Transform2D m;
    m.a = o.a * i.a + o.b * i.c;
    m.b = o.a * i.b + o.b * i.d;
    m.c = o.c * i.a + o.d * i.c;
    m.d = o.c * i.b + o.d * i.d;
    m.tx = (o.a * i.tx + o.b * i.ty) + o.tx;
    m.ty = (o.c * i.tx + o.d * i.ty) + o.ty;
    // s1 R(t1) M1 s2 R(t2) M2 = s1 s2 R(t1 +- t2) M1 M2: a mirror turns the
    // inner rotation around.
    m.similar = o.similar && i.similar;
    m.scale = o.scale * i.scale;
    m.angle = o.mirrored ? o.angle - i.angle : o.angle + i.angle;
    m.mirrored = o.mirrored != i.mirrored;
    return m;
}

double WrapDegrees(double degrees)
{
    if (degrees >= 0.0 && degrees < 360.0)
        return degrees;
    double w = std::fmod(degrees, 360.0);
    if (w < 0.0)
        w += 360.0;
    // A tiny negative angle plus 360 may round to 360 itself.
    if (w >= 360.0)
        w = 0.0;
    return w;
}
