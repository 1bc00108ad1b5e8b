#pragma once

#include "framework/Win32Types.h"

// A colour component kept in [0, 1]: not >= 0 (negative or not a number)
// becomes 0, above 1 becomes 1.
double ClampColour(double v);
// The 8-bit component: clamped, times 255, truncated toward zero.
int ColourByte(double v);
