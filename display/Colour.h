#pragma once

#include "framework/Win32Types.h"

// A colour component kept in [0, 1]: not >= 0 (negative or not a number)
// becomes 0, above 1 becomes 1.
// Inline: every colour change of a paint goes through both.
inline double ClampColour(double v)
{
    if (!(v >= 0.0))
        return 0.0;
    if (v > 1.0)
        return 1.0;
    return v;
}
// The 8-bit component: clamped, times 255, truncated toward zero.
inline int ColourByte(double v)
{
    return static_cast<int>(ClampColour(v) * 255.0);
}
