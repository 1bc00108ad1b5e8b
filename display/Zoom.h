#pragma once

#include "display/CanvasStack.h"
#include "geometry/Point.h"

// Enlarges or shrinks the layout and shifts it: a table point q is shown
// where the unzoomed fit would show scale_factor·q + zoom_offset.
class CZoomState {
public:
    // Adds the zoom to the top canvas (after the fit, before the layout).
    void ApplyTo(CCanvasStack& stack);
    // A zoom click at client position (dx, dy), using the mapping of the
    // last paint on theCanvasStack. Does not redraw.
    void ZoomAbout(double factor, double dx, double dy);
    // Shifts the layout by (dx, dy) client pixels, using the mapping of the
    // last paint; nothing happens when that mapping has no scale.
    void Pan(double dx, double dy);
    // The fitted view: scale 1 and no offset.
    void Reset();

    double scale_factor = 1.0;
    Point zoom_offset;
};

extern CZoomState theZoom;
