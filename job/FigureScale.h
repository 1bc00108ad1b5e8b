#pragma once

// The scale of a drawing's figures, which the full reader's default
// tolerance is taken from: the largest coordinate magnitude and the largest
// circle radius. A value that is not finite (an "inf", an overflowing
// "1e400") is left out: no figure of it can be part of a crosshair, and it
// would make the tolerance infinite, which finds nothing.
#include <cmath>
#include <limits>

#include "geometry/Point.h"

struct FigureScale {
    double largest = 0.0;        // coordinate magnitude
    double largestRadius = 0.0;  // of circles

    void Take(const Point& p)
    {
        Widen(largest, std::fabs(p.x));
        Widen(largest, std::fabs(p.y));
    }
    void TakeRadius(double radius) { Widen(largestRadius, std::fabs(radius)); }

private:
    static void Widen(double& to, double magnitude)
    {
        if (magnitude > to && magnitude <= std::numeric_limits<double>::max())
            to = magnitude;
    }
};
