/*
 * Formats a colour as text; eight bytes hold "#rrggbb" and its terminator.
 */
#include "framework/DcState.h"

#include <cstdio>

std::string HexColour(COLORREF colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", GetRValue(colour), GetGValue(colour), GetBValue(colour));
    return text;
}
