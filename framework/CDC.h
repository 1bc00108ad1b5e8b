#pragma once

#include "framework/GdiObjects.h"
#include "framework/Win32Types.h"

// The device context: exactly the drawing operations the canvas uses, the
// state save/restore of a paint, and the client rectangle of its window.
// Coordinates are device pixels, origin top-left, y downward. The text
// reference point is the top-left corner of the text.
class CDC {
public:
    virtual ~CDC() = default;

    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    virtual void Rectangle(int x1, int y1, int x2, int y2) = 0;
    virtual void Ellipse(int x1, int y1, int x2, int y2) = 0;
    virtual void TextOut(int x, int y, const char* text, int length) = 0;
    // Return the object selected before (null when none was).
    virtual CPen* SelectObject(CPen* pen) = 0;
    virtual CBrush* SelectObject(CBrush* brush) = 0;
    virtual int SaveDC() = 0;
    virtual bool RestoreDC(int savedDC) = 0;
    // Stands for GetWindow()->GetClientRect(): right and bottom are the size.
    virtual CRect GetClientRect() const = 0;
};
