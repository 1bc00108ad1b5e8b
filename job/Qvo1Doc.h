#pragma once

#include "framework/CDocument.h"
#include "job/LayoutType.h"

// The one job document: blocks, whether the last import gave a layout, and
// the extents of the crosshairs found (drawing coordinates).
class CQvo1Doc : public CDocument {
public:
    CQvo1Doc() = default;

    bool OnNewDocument() override { return CDocument::OnNewDocument(); }
    // Empty extents, so the next import is centred on its own crosshairs.
    void ResetExtents();
    // Takes a crosshair point into the extents (four separate tests).
    void WidenExtents(const Point& p);

    LayoutType layout;
    int layout_ready = 0;
    double min_x = 9999.0;
    double max_x = -9999.0;
    double min_y = 9999.0;
    double max_y = -9999.0;
};

// Moves the middle of the crosshair extents onto the middle of the table.
void CenterOnTable(CQvo1Doc& doc);
