#pragma once

#include <memory>

#include "display/Transform.h"
#include "framework/CDC.h"
#include "geometry/Point.h"

// Draws in world coordinates through a transform onto a device context,
// with a current colour, a fill switch and a current position (kept in
// device coordinates as the transform gives them, not truncated).
class CCanvas {
public:
    explicit CCanvas(CDC* dc);  // dc may be null: a canvas used for its transform only
    CCanvas(const CCanvas&) = delete;
    CCanvas& operator=(const CCanvas&) = delete;

    void CopyFrom(const CCanvas& other);
    void SetColor(double r, double g, double b);
    void SetFill(int fill);
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void Rectangle(double x1, double y1, double x2, double y2);
    // A full circle; the angles are accepted and ignored.
    void Circle(double x, double y, double r, double startAngle, double endAngle);
    void Text(const char* text);
    // Both prepend their step: the newest step acts first on world points.
    void Scale(double sx, double sy);
    void Translate(double tx, double ty);
    Point CurrentWorld() const;
    Point DeviceToWorld(double x, double y) const;

    CDC* dc;
    std::unique_ptr<CCanvas> next;  // the canvas below on the stack
    CTransform transform;
    int fill = 0;
    double pos_x = 0.0;
    double pos_y = 0.0;
    double r = 0.0, g = 0.0, b = 0.0;
};

// Truncation toward zero of a device coordinate. A value that is not finite
// or lies outside the int range has no pixel: false, and the figure that
// needs it is not drawn.
bool ToDevice(double v, int& out);
