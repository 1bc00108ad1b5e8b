#pragma once

#include "framework/CObject.h"
#include "framework/Win32Types.h"

// Pens and brushes are plain descriptions; each device context realises them.
class CPen : public CObject {
public:
    bool CreatePen(int penStyle, int penWidth, COLORREF colour)
    {
        style = penStyle;
        width = penWidth;
        color = colour;
        return true;
    }
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = RGB(0, 0, 0);
};

class CBrush : public CObject {
public:
    bool CreateSolidBrush(COLORREF colour)
    {
        color = colour;
        hollow = false;
        return true;
    }
    // Only NULL_BRUSH (the hollow brush) is offered.
    bool CreateStockObject(int index)
    {
        hollow = (index == NULL_BRUSH);
        return hollow;
    }
    COLORREF color = RGB(255, 255, 255);
    bool hollow = false;
};
