/*
 * Limits colour components to 0..1 and scales them to bytes.
 */
#include "display/Colour.h"

double ClampColour(double v) {
    if (!(v >= 0.0)) return 0.0;
    if (v > 1.0) return 1.0;
    return v;
}

int ColourByte(double v) { return static_cast<int>(ClampColour(v) * 255.0); }
