/*
 * Draws figures given in world coordinates on a device context. Each point goes through the
 * current transform and is then cut to whole device units; a figure with a coordinate outside the
 * int range is skipped. Pens and brushes come from the shared caches, and without a context the
 * state is still updated but nothing is drawn.
 */
#include "display/Canvas.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "display/BrushCache.h"
#include "display/Colour.h"
#include "display/PenCache.h"

bool ToDevice(double v, int& out)
{
    // Exactly the values whose truncation lies in the int range (not a
    // number and the infinities fail both tests); the conversion truncates.
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return false;
    // Converting an out-of-range double to int is undefined, hence the test above. 2147483647.9
    // passes and becomes 2147483647.
    out = static_cast<int>(v);
    return true;
}

namespace {

bool ToDevice(const Point& p, int& x, int& y)
{
    // The :: is needed because the plain name would find only this overload, which takes a Point.
    return ::ToDevice(p.x, x) && ::ToDevice(p.y, y);
}

bool InIntRange(long long v)
{
    return v >= INT_MIN && v <= INT_MAX;
}

}  // namespace

CCanvas::CCanvas(CDC* context) : dc(context)
{}

void CCanvas::CopyFrom(const CCanvas& other)
{
    transform = other.transform;
    fill = other.fill;
    r = other.r;
    g = other.g;
    b = other.b;
    pos_x = other.pos_x;
    pos_y = other.pos_y;
    dc = other.dc;
    next.reset();
    // The context is already copied, so these calls select the pen and brush into it. Colour comes
    // before fill, because the brush is made from r, g and b.
    SetColor(r, g, b);
    SetFill(fill);
}

void CCanvas::SetColor(double red, double green, double blue)
{
    r = ClampColour(red);
    g = ClampColour(green);
    b = ClampColour(blue);
    CPen* pen = thePenCache.Get(r, g, b);
    if (dc)
        dc->SelectObject(pen);
}

void CCanvas::SetFill(int f)
{
    // The brush takes the colour of this moment, and SetColor selects a pen only, so set the
    // colour first and the fill after it.
    CBrush* brush = f ? theBrushCache.Get(r, g, b) : theBrushCache.HollowBrush();
    if (dc)
        dc->SelectObject(brush);
    fill = f;
}

void CCanvas::MoveTo(double x, double y)
{
    const Point p = transform.Apply(x, y);
    // The position is stored after the transform, so a later Scale or Translate does not move it.
    pos_x = p.x;
    pos_y = p.y;
}

void CCanvas::LineTo(double x, double y)
{
    // Saved first because MoveTo overwrites the position. The position advances even if the line
    // is skipped, so the next segment starts at the right point.
    const double fromX = pos_x, fromY = pos_y;
    MoveTo(x, y);
    int x1, y1, x2, y2;
    if (!dc || !ToDevice(Point(fromX, fromY), x1, y1) || !ToDevice(Point(pos_x, pos_y), x2, y2))
        return;
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
}

void CCanvas::Rectangle(double x1, double y1, double x2, double y2)
{
    int a, b1, c, d;
    if (!dc || !ToDevice(transform.Apply(x1, y1), a, b1) || !ToDevice(transform.Apply(x2, y2), c, d))
        return;
    dc->Rectangle(a, b1, c, d);
}

void CCanvas::Circle(double x, double y, double radius, double, double)
{
    int cx, cy, ex;
    if (!dc || !ToDevice(transform.Apply(x, y), cx, cy) || !ToDevice(transform.Apply(x - radius, y).x, ex))
        return;
    // The radius is measured along x only, so the circle stays round under
    // different axis scales.
    const long long R = static_cast<long long>(cx) - ex;
    // With cx = 100 and ex = 80, R is 20 and x runs from 80 to 120. The sums use long long because
    // cx - ex alone can exceed an int, as with 2000000000 and -2000000000.
    const long long x1 = cx - R, y1 = cy - R, x2 = cx + R, y2 = cy + R;
    if (!InIntRange(x1) || !InIntRange(y1) || !InIntRange(x2) || !InIntRange(y2))
        return;
    dc->Ellipse(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2));
}

void CCanvas::Text(const char* text)
{
    int x, y;
    if (!dc || !text || !ToDevice(Point(pos_x, pos_y), x, y))
        return;
    dc->TextOut(x, y, text, static_cast<int>(std::strlen(text)));
}

void CCanvas::Scale(double sx, double sy)
{
    CTransform s;
    s.m[0][0] = sx;
    s.m[1][1] = sy;
    transform = CTransform::Multiply(s, transform);
}

void CCanvas::Translate(double tx, double ty)
{
    CTransform t;
    t.m[2][0] = tx;
    t.m[2][1] = ty;
    // The new step is the first operand, as in Scale. Matrix products do not commute, so swapping
    // the two would change where later points land.
    transform = CTransform::Multiply(t, transform);
}

Point CCanvas::CurrentWorld() const
{
    // Uses the transform as it is now, so after a Scale the same device position gives another
    // world point.
    return transform.InverseApply(pos_x, pos_y);
}

Point CCanvas::DeviceToWorld(double x, double y) const
{
    return transform.InverseApply(x, y);
}
