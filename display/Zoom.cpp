#include "display/Zoom.h"

#include <cmath>

CZoomState theZoom;

void CZoomState::ApplyTo(CCanvasStack& stack)
{
    CCanvas* top = stack.Top();
    if (!top)
        return;
    stack.Translate(zoom_offset);
    top->Scale(scale_factor, scale_factor);
}

void CZoomState::ZoomAbout(double factor, double dx, double dy)
{
    CCanvas* top = theCanvasStack.Top();
    if (!top)
        return;  // no paint yet: nothing to zoom about
    CCanvas copy(nullptr);
    copy.transform = top->transform;
    scale_factor = scale_factor * factor;
    if (!(scale_factor > 0.0)) {
        scale_factor = 1.0;
        zoom_offset = Point(0.0, 0.0);
        return;
    }
    const Point p1 = copy.DeviceToWorld(dx, dy);
    copy.Scale(scale_factor, scale_factor);
    const Point p2 = copy.DeviceToWorld(dx, dy);
    const Point offset = p2 - p1;
    // A last paint without an inverse (a singular or non-finite mapping)
    // gives no point under the mouse; storing its non-finite offset would
    // blank every later paint, so the zoom starts over as for a bad scale.
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) {
        scale_factor = 1.0;
        zoom_offset = Point(0.0, 0.0);
        return;
    }
    zoom_offset = offset;
}

void CZoomState::Pan(double dx, double dy)
{
    CCanvas* top = theCanvasStack.Top();
    if (!top)
        return;
    // The last paint maps a table point q to fit(scale_factor·q + offset):
    // one unit of offset moves the picture by the fit's pixels per unit,
    // which is the whole mapping's scale divided by the zoom's.
    const double ox = dx * scale_factor / top->transform.m[0][0];
    const double oy = dy * scale_factor / top->transform.m[1][1];
    if (!std::isfinite(ox) || !std::isfinite(oy))
        return;
    zoom_offset = Point(zoom_offset.x + ox, zoom_offset.y + oy);
}

void CZoomState::Reset()
{
    scale_factor = 1.0;
    zoom_offset = Point(0.0, 0.0);
}
